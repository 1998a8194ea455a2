// The picture library: the picture folder tree over the thumbnails of the folder read last, in a
// splitter. It lives in the main window's dock captioned "sNotesImage".
#pragma once
#include <QWidget>

class CImageListCtrl;
class CImageTreeCtrl;
class IPictureDropSite;
class CSSplitter;

class CNotesImageDialog : public QWidget
{
    Q_OBJECT
  public:
    enum : int { IDC_SPLITTER = 350 };

    // `root`: the picture folder; empty: the user's copy of the program's "Images".
    explicit CNotesImageDialog(QWidget* parent = nullptr, const QString& root = QString());
    ~CNotesImageDialog() override;

    void SetDropSite(IPictureDropSite* site);
    CImageTreeCtrl* Tree() const { return m_tree; }
    CImageListCtrl* List() const { return m_list; }
    CSSplitter* Splitter() const { return m_splitter; }

  private:
    CImageTreeCtrl* m_tree;
    CImageListCtrl* m_list;
    CSSplitter* m_splitter;
};
