/*
 * A program-wide object through which code outside the template bar reaches the template tree; the
 * tree registers itself there, and while none is registered each query answers with where the tree
 * would look.
 */
#include "Brennic/panes/CTemplateFolders.h"

#include "Brennic/panes/CTemplateTreeCtrl.h"
#include "Brennic/panes/LibraryFolders.h"

#include <QFileInfo>

CTemplateFolders& GetTemplateFolders()
{
    static CTemplateFolders folders;
    return folders;
}

QString TemplateBaseFolder()
{
    const QString templates = UserLibraryFolder(QStringLiteral("Templates"));
    // Empty when UserLibraryFolder gives no path for "Templates".
    return templates.isEmpty() ? QString() : QFileInfo(templates).path();
}

QString CTemplateFolders::GetRootFolder() const
{
    const QString base = m_tree ? m_tree->GetBaseFolder() : TemplateBaseFolder();
    // For example "/a/Lib" becomes "/a/Lib/".
    return base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
}

QString CTemplateFolders::GetSelectedFolder() const
{
    if (!m_tree) return QStringLiteral("Templates");
    return m_tree->GetItemPath(m_tree->currentItem());
}

void CTemplateFolders::RefreshFolder(const QString& path)
{
    if (!m_tree) return;
    m_tree->RefreshList(path.isEmpty() ? QString() : QFileInfo(path).path());
}
