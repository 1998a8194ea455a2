// The template bar: the template folder tree over the templates of the selected folder, in a
// splitter. It lives in the main window's dock captioned "sTemplateBar".
#pragma once
#include "Brennic/panes/IDropTemplate.h"
#include "Brennic/panes/IRefreashProjects.h"

#include <QWidget>

#include <functional>

class CProjectsListBox;
class CTemplateTreeCtrl;
class ITemplateDropSite;
class CSSplitter;

class CTemplateBar : public QWidget, public IDropTemplate, public IRefreashProjects
{
    Q_OBJECT
  public:
    enum : int { IDC_SPLITTER = 103 };
    // Inserts a template document into the open map under the current topic.
    using InsertDocument = std::function<void(const QString& path)>;

    // `base` holds the folder "Templates"; empty: the user's copy (TemplateBaseFolder()).
    explicit CTemplateBar(QWidget* parent = nullptr, const QString& base = QString());

    void SetInsertDocument(InsertDocument insert) { m_insert = std::move(insert); }
    void SetDropSite(ITemplateDropSite* site);

    void DropTemplate(const QString& path) override;
    void RefreshProjects(const QString& folder) override;
    void FillTemplateList(const QString& folder);

    CTemplateTreeCtrl* Tree() const { return m_tree; }
    CProjectsListBox* List() const { return m_list; }
    CSSplitter* Splitter() const { return m_splitter; }

  private:
    InsertDocument m_insert;
    CTemplateTreeCtrl* m_tree;
    CProjectsListBox* m_list;
    CSSplitter* m_splitter;
};
