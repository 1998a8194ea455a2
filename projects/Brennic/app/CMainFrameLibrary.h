// The template bar in the docking bar 1124 and the picture library in the bar 1123 of the main
// window. It is where their drags land: a template dragged onto the topic tree selects the topic
// under the cursor and is inserted there through the file commands; a picture dropped onto the
// notes pane's text goes into the text, and one dropped onto an ink control (the notes pane's or a
// topic caption's) goes into the notes pane's drawing.
//
// The two panes are made when first needed, as the topic panes are (CFramePanes); the frame drops
// the makers of panes still due before its children, this object among them, go.
//
// Lifetime: a child of the frame, made after the topic panes; the bars own the two panes.
#pragma once
#include "Brennic/panes/CNotesImageDialog.h"
#include "Brennic/panes/CTemplateBar.h"
#include "Brennic/panes/IPictureDropSite.h"
#include "Brennic/panes/ITemplateDropSite.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CFramePanes;
class CMainFrame;
class CTreeExtendedCtrl;

class CMainFrameLibrary final : public QObject, public ITemplateDropSite, public IPictureDropSite
{
  public:
    // Inserts a document file under the current topic (the file commands' InsertDocument).
    using InsertDocument = std::function<void(const QString& path)>;

    // `templatesBase` holds the folder "Templates" and `imagesRoot` is the picture folder; empty:
    // the user's copies of the program's folders.
    CMainFrameLibrary(CMainFrame& frame, CFramePanes& panes, InsertDocument insert,
                      const QString& templatesBase = QString(), const QString& imagesRoot = QString());

    // The panes, made first if they are still due.
    CTemplateBar* TemplateBar();
    CNotesImageDialog* PictureLibrary();

    // ITemplateDropSite
    bool IsTopicTree(QWidget* window) override;
    void HighlightAt(QWidget* window, int y) override;
    bool SelectAt(QWidget* window, int y) override;

    // IPictureDropSite
    Target TargetOf(QWidget* window) override;
    void InsertPictureIntoNotes(const QString& path) override;
    bool DropPicture(const QPoint& point, const QImage& picture, bool background) override;

  private:
    CTreeExtendedCtrl* Tree() const;
    // `y` of `window` in the tree's client coordinates.
    int TreeY(QWidget* window, int y) const;

    CMainFrame& m_frame;
    CFramePanes& m_panes;
    InsertDocument m_insert;
    QString m_templatesBase;
    QString m_imagesRoot;
    QPointer<CTemplateBar> m_templates;
    QPointer<CNotesImageDialog> m_pictures;
};
