// Opening links: the web and mail links that labels and notes show, and the hyperlinks of topics,
// which may also name a document. Only http, https and mailto addresses and existing documents are
// handed to the desktop's handler, each as one argument and never through a shell; programs,
// scripts, other schemes and command lines are refused, so a link text from a language file or a
// document cannot start anything.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace bn::ui {

// True for "http://host...", "https://host..." and "mailto:address" (scheme in any case) without
// control characters.
bool isOpenableLink(const QString& target);

// What a hyperlink names.
enum class LinkTarget {
    Address,  // a web or mail address (isOpenableLink)
    Document, // an existing file or folder, named by an absolute path or a file: address, that
              // would not run: no executable bit, no "#!" line, not a type the desktop runs
              // (desktop entries, scripts, programs and installers of any system) by its name or
              // its content; a symbolic link is judged by the file it points to
    Program,  // an existing file that would run
    Missing,  // an absolute path or file: address of nothing
    Other,    // anything else: other schemes, relative names, command lines, control characters
};
// `localPath` (may be null) receives the file's path for Document, Program and Missing.
LinkTarget classifyLinkTarget(const QString& target, QString* localPath = nullptr);

// What starts the desktop's handler for an address or a document: true when it was started. The
// arguments come as a list and go to the handler each as its own argument. Tests put a fake in
// place; an empty function puts the desktop's handler back. setLinkHandler installs one that
// ignores the arguments.
using LaunchHandler = std::function<bool(const QString& target, const QStringList& arguments)>;
void setLaunchHandler(LaunchHandler handler);
using LinkHandler = std::function<bool(const QString& address)>;
void setLinkHandler(LinkHandler handler);

enum class LinkResult { Opened, Refused, Failed };
// Opens `target` when isOpenableLink allows it; a mail address loses its "attach" and "attachment"
// parameters, which would make the mail program attach local files.
LinkResult openLink(const QString& target, const QStringList& arguments = {});
// Opens a Document target (by its local path) with the desktop's default application; any other
// target is refused. Without arguments the desktop's opener gets the path (Failed at once when the
// desktop names no application for the type and BN_SHELL_OPEN names no opener of the user's own); with arguments the
// command of the default application of the document's type (defaultApplicationCommand) runs, and
// an application that cannot take them gives Failed.
LinkResult openDocument(const QString& target, const QStringList& arguments = {});

} // namespace bn::ui
