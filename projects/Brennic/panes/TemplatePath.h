// Where the save-as-template dialog writes: the templates root, a folder below it ("Templates" or
// "Templates/Sub/..."), and the name the user typed.
#pragma once
#include <QString>

enum class TemplatePathResult {
    Ok,
    EmptyName,   // nothing typed
    InvalidName, // a separator, "..", "." or a control character
    TooLong,     // the path or the file name would exceed what the file system takes
    OutsideRoot, // the folder does not lie in the template folder
};

// The longest path and file name the file system takes (PATH_MAX less its terminating null,
// NAME_MAX), in bytes.
inline constexpr int kMaxTemplatePath = 4095;
inline constexpr int kMaxTemplateFileName = 255;

// The template file's path: root + folder + name, with ".bnp" appended unless the name already
// ends with it (any case). `root` ends with a separator or not; `folder` is relative to it.
TemplatePathResult BuildTemplatePath(const QString& root, const QString& folder, const QString& name, QString& path);

// The folder relative to `root` for a folder the user chose: "Templates" or "Templates/Sub/...".
// False when `chosen` is not the template folder (root + "Templates") or a folder inside it.
bool TemplateFolderOf(const QString& root, const QString& chosen, QString& folder);
