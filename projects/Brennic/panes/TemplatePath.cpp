/*
 * Builds and checks the paths of templates under root/Templates. BuildTemplatePath first validates
 * the name. It then puts the folder (Templates when empty) under root and accepts it only as
 * Templates itself or inside it. Finally it appends ".bnp" and applies the UTF-8 byte limits, and
 * `path` stays empty unless the result is Ok. TemplateFolderOf maps a chosen directory back to the
 * "Templates/..." form that BuildTemplatePath takes.
 */
#include "Brennic/panes/TemplatePath.h"

#include "Brennic/panes/LibraryFolders.h"

#include <QDir>

namespace
{

const QString kTemplates = QStringLiteral("Templates");

// Exactly one slash joins the two parts: "a/" with "/b" gives "a/b", and "a" with "b" gives "a/b".
// An empty part returns the other unchanged.
QString join(const QString& a, const QString& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const bool aSlash = a.endsWith(QLatin1Char('/'));
    const bool bSlash = b.startsWith(QLatin1Char('/'));
    if (aSlash && bSlash) return a + b.mid(1);
    return aSlash || bSlash ? a + b : a + QLatin1Char('/') + b;
}

} // namespace

TemplatePathResult BuildTemplatePath(const QString& root, const QString& folder, const QString& name, QString& path)
{
    path.clear();
    if (name.isEmpty()) return TemplatePathResult::EmptyName;
    if (!IsValidEntryName(name)) return TemplatePathResult::InvalidName;
    const QString templatesRoot = join(root, kTemplates);
    const QString dir = join(root, folder.isEmpty() ? kTemplates : folder);
    // Comparing cleaned paths lets "Templates/" or "Templates/." count as the root itself; any
    // other folder must pass IsStrictlyInside.
    if (QDir::cleanPath(dir) != QDir::cleanPath(templatesRoot) && !IsStrictlyInside(templatesRoot, dir))
        return TemplatePathResult::OutsideRoot;
    QString file = name;
    // The test ignores case, so "Plan.BNP" keeps its suffix while "Plan" becomes "Plan.bnp".
    if (!file.endsWith(QLatin1String(".bnp"), Qt::CaseInsensitive)) file += QLatin1String(".bnp");
    const QString result = join(dir, file);
    // Limits count UTF-8 bytes, so non-ASCII characters use more of them.
    if (result.toUtf8().size() > kMaxTemplatePath || file.toUtf8().size() > kMaxTemplateFileName)
        return TemplatePathResult::TooLong;
    path = result;
    return TemplatePathResult::Ok;
}

bool TemplateFolderOf(const QString& root, const QString& chosen, QString& folder)
{
    const QString templatesRoot = QDir::cleanPath(join(root, kTemplates));
    const QString cleaned = QDir::cleanPath(chosen);
    if (cleaned == templatesRoot) {
        folder = kTemplates;
        return true;
    }
    if (!IsStrictlyInside(templatesRoot, cleaned)) return false;
    // For example, root "/r" and chosen "/r/Templates/a/b" give "Templates/a/b".
    folder = kTemplates + QLatin1Char('/') + QDir(templatesRoot).relativeFilePath(cleaned);
    return true;
}
