// Handwriting recognition on Tesseract: the strokes are drawn black on white, thick enough to read,
// and recognised as one line of text; the best string is the result.
#pragma once
#include "platform/ink/Ink.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace tesseract
{
class TessBaseAPI;
}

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
    Recognizer();
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

} // namespace bn::ink
