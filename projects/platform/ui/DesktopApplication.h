// The desktop's default application for a document, as the MIME application lists and desktop
// entries of the XDG folders name it, and the command that opens a document with it. `xdg-open`
// hands over one target and nothing more; a hyperlink that carries arguments needs the command
// itself.
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace bn::ui {

struct DesktopCommand {
    QString name;          // what the user knows the application as (its Name), or its desktop file id
    QString program;       // full path of the program to start
    QStringList arguments; // its command line after the program, with the document and arguments in place
};

// The command that opens the local file `path` with the default application of its type (or of the
// nearest type it belongs to), with `arguments` right after the document, each its own argument.
// Read from the environment on each call: XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME,
// XDG_DATA_DIRS, XDG_CURRENT_DESKTOP and PATH. Nothing when the desktop names no application that can
// be started with a command line: none at all, one whose entry is hidden or not an application,
// one that runs in a terminal, one without a command or whose program cannot be found.
std::optional<DesktopCommand> defaultApplicationCommand(const QString& path, const QStringList& arguments);

// The words of a desktop entry's Exec value, unquoted as desktop entries quote them; nothing when
// a quote is left open.
std::optional<QStringList> splitExecLine(const QString& exec);

} // namespace bn::ui
