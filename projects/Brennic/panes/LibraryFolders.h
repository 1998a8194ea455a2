// Folder work shared by the template and picture libraries: reading a level of the folder tree,
// checking names the user types, and creating and deleting only strictly inside a library's root.
#pragma once
#include <QString>
#include <QStringList>

enum class FolderResult {
    Ok,
    InvalidName, // empty, ".", "..", a separator or a control character
    OutsideRoot, // the path is the root itself or does not lie inside it
    Exists,      // something of that name is already there
    Failed,      // the file system refused
};

// The subfolders' names of `folder`, sorted without regard to case; none when it cannot be read.
QStringList ListSubfolders(const QString& folder);
// True when `folder` holds at least one subfolder.
bool HasSubfolders(const QString& folder);
// True when `name` may name a new folder or file: not empty, not "." or "..", no "/" or "\",
// no control character.
bool IsValidEntryName(const QString& name);
// True when `path` lies strictly inside `root` once links and ".." are resolved; the root itself
// is not inside. `path` need not exist, but its nearest existing ancestor is resolved.
bool IsStrictlyInside(const QString& root, const QString& path);
// Creates the folder `name` in `parent`, which must be the root or lie inside it. `created`
// receives the new folder's path.
FolderResult CreateFolderInside(const QString& root, const QString& parent, const QString& name,
                                QString* created = nullptr);
// Removes a folder with everything in it, or a file, when it lies strictly inside `root`: into the
// desktop's trash where there is one, otherwise for good.
FolderResult DeleteInside(const QString& root, const QString& path);

// The user's writable copy of a library folder of the program folder ("Templates", "Images"):
// <local application data>/brennic/<name>. On first use the program folder's copy is copied
// there (an empty folder when the program ships none). Empty when the folder cannot be made.
QString UserLibraryFolder(const QString& name);
