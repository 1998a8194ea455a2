// Where a picture dragged from the picture library can land: the notes pane's rich-text editor
// or an ink control (the notes pane's, or a topic caption's in the tree). The main window installs
// it; it reaches the editors through the topic properties dispatcher.
#pragma once
#include <QImage>

class QPoint;
class QString;
class QWidget;

class IPictureDropSite
{
  public:
    enum class Target { None, NotesText, Ink };

    // What the widget under the release point is.
    virtual Target TargetOf(QWidget* window) = 0;
    // Inserts the picture file into the notes' text.
    virtual void InsertPictureIntoNotes(const QString& path) = 0;
    // Hands the picture to the notes pane's drawing at `point` (client coordinates of the window
    // under the cursor), as its background or as a picture object. False when the notes pane has
    // no ink control.
    virtual bool DropPicture(const QPoint& point, const QImage& picture, bool background) = 0;

  protected:
    ~IPictureDropSite() = default;
};
