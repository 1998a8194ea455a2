#include "Brennic/panes/LibraryFolders.h"

#include "platform/win/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace
{

constexpr QDir::Filters kSubfolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The folder with its missing parents, each the user's alone.
bool makeFolder(const QString& path)
{
    return bn::win::makeUserFolder(QFile::encodeName(path).toStdString());
}

// The path with links and ".." resolved; a part that does not exist yet is appended as written
// to its nearest existing ancestor.
QString resolved(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return QString();
        rest = existing.mid(slash) + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return QString();
    return QDir::cleanPath(canonical + rest);
}

bool copyTree(const QString& from, const QString& to)
{
    if (!makeFolder(to)) return false;
    bool ok = true;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue; // a link in the program folder is not the user's to copy
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir())
            ok = makeFolder(target) && ok;
        else
            ok = QFile::copy(info.filePath(), target) && ok;
    }
    return ok;
}

} // namespace

QStringList ListSubfolders(const QString& folder)
{
    if (folder.isEmpty()) return {};
    return QDir(folder).entryList(kSubfolders, QDir::Name | QDir::IgnoreCase);
}

bool HasSubfolders(const QString& folder)
{
    if (folder.isEmpty()) return false;
    QDirIterator it(folder, kSubfolders);
    return it.hasNext();
}

bool IsValidEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

bool IsStrictlyInside(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty()) return false;
    const QString r = resolved(root);
    const QString p = resolved(path);
    if (r.isEmpty() || p.isEmpty()) return false;
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    return p.startsWith(prefix) && p.size() > prefix.size();
}

FolderResult CreateFolderInside(const QString& root, const QString& parent, const QString& name, QString* created)
{
    if (!IsValidEntryName(name)) return FolderResult::InvalidName;
    const QString target = QDir(parent).filePath(name);
    if (!IsStrictlyInside(root, target)) return FolderResult::OutsideRoot;
    if (QFileInfo::exists(target)) return FolderResult::Exists;
    if (!makeFolder(target)) return FolderResult::Failed;
    if (created) *created = target;
    return FolderResult::Ok;
}

FolderResult DeleteInside(const QString& root, const QString& path)
{
    if (!IsStrictlyInside(root, path)) return FolderResult::OutsideRoot;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return FolderResult::Failed;
    if (QFile::moveToTrash(path)) return FolderResult::Ok;
    // No trash on this desktop (or another file system): remove it for good. A link is removed
    // itself, never followed.
    bool ok;
    if (info.isDir() && !info.isSymLink())
        ok = QDir(path).removeRecursively();
    else
        ok = QFile::remove(path);
    return ok ? FolderResult::Ok : FolderResult::Failed;
}

QString UserLibraryFolder(const QString& name)
{
    const QString base = QString::fromStdString((bn::win::localAppDataFolder() / "brennic").string());
    const QString target = base + QLatin1Char('/') + name;
    if (QFileInfo(target).isDir()) return target;
    const QString shipped = QString::fromStdString((bn::win::programFolder() / name.toStdString()).string());
    // Copy into a fresh folder and rename it into place, so a copy cut short is not taken for the
    // user's folder next time.
    const QString partial = target + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    const bool copied = QFileInfo(shipped).isDir() ? copyTree(shipped, partial) : makeFolder(partial);
    if (!copied || !QDir().rename(partial, target)) {
        QDir(partial).removeRecursively();
        return QString(); // tried again at the next use
    }
    return target;
}
