// Handwriting recognition on Tesseract: the strokes are drawn black on white, thick enough to read,
// and recognised as one line of text; the best string is the result.
//
// Tesseract and the libraries it brings (image formats, network, crypto: some forty) are loaded when
// the first recogniser is made, not with the program: most starts never recognise anything, and
// loading them costs a start tens of milliseconds and megabytes.
#pragma once
#include "platform/ink/Ink.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace bn::ink
{

class Recognizer
{
  public:
    // A recogniser for the language (Tesseract's name for it, "eng"), with its data from
    // `dataPath` or Tesseract's own folder when empty; null when none can be made.
    static std::unique_ptr<Recognizer> create(const QString& language = QStringLiteral("eng"),
                                              const QString& dataPath = {});
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // The best string for the ink, blanks at its ends removed; nullopt when nothing was found.
    std::optional<QString> recognize(const Ink& ink);

    // The picture the recogniser reads: the ink's box scaled to a fixed height, black on white.
    static QImage lineImage(const Ink& ink);

  private:
    struct Api;
    // Tesseract's entries, its library opened on the first call; null when it cannot be opened.
    static const Api* entries();
    explicit Recognizer(const Api& api);
    const Api& api_;
    void* handle_ = nullptr; // Tesseract's TessBaseAPI
};

} // namespace bn::ink
