// Rich text that shows only the pictures and style sheets it holds. Left to itself a QTextDocument
// reads whatever file an <img src>, a background image or a style sheet link names (a note from
// someone else's map could name /dev/zero, or a picture of the user's that would then travel in the
// map saved back). HTML is read into this document, and the rich-text control answers alike for its
// own; a name the document does not hold is answered with nothing.
#pragma once
#include <QTextDocument>
#include <QVariant>

namespace bn::richtext {

// The answer for a resource a document does not hold: no data, which Qt takes as loaded.
QVariant noOutsideResource();

class InsideTextDocument : public QTextDocument
{
  public:
    using QTextDocument::QTextDocument;

  protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Takes out the pictures of `document` that it holds no image for (those that named a file, say),
// so that no copy of it asks for them again. `document` answers as above (an InsideTextDocument,
// or the rich-text control's own).
void dropOutsidePictures(QTextDocument& document);

} // namespace bn::richtext
