#include "platform/ui/LinkOpen.h"

#include "platform/ui/DesktopApplication.h"
#include "platform/win/ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <vector>

namespace bn::ui {

namespace {

LaunchHandler& handler()
{
    static LaunchHandler instance;
    return instance;
}

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// Names the desktop or another system runs rather than shows, whatever their mode bits say.
bool hasProgramSuffix(const QFileInfo& file)
{
    static const QStringList suffixes = {
        "desktop", "sh",  "bash", "zsh", "csh", "ksh", "fish", "command", "run", "bin", "appimage", "out",
        "exe",     "com", "bat",  "cmd", "msi", "scr", "pif",  "cpl",     "lnk", "hta", "ps1",      "psm1",
        "vbs",     "vbe", "js",   "jse", "wsf", "wsh", "reg",  "jar",     "py",  "pyw", "pl",       "rb",
        "php",     "lua", "tcl",  "so",  "ko",  "elf", "apk",  "app",     "application"};
    return suffixes.contains(file.suffix().toLower());
}

bool hasProgramType(const QString& path, QMimeDatabase::MatchMode mode)
{
    static const QStringList types = {
        "application/x-executable",      "application/x-sharedlib",      "application/x-shellscript",
        "application/x-desktop",         "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi",             "application/x-java-archive",   "application/x-perl",
        "application/x-ruby",            "application/x-php",            "application/javascript",
        "text/javascript",               "text/x-python",                "text/x-python3",
        "application/x-executable-script", "text/x-script"};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, mode);
    for (const QString& name : types)
        if (type.inherits(name)) return true;
    return false;
}

bool startsWithInterpreterLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

bool wouldRun(const QString& path)
{
    // A symbolic link opens what it points to: the name and content that count are the target's.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QFileInfo file(real.isEmpty() ? path : real);
    if (file.isDir()) return false;
    const QString named = file.filePath();
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The content decides as much as the name: a desktop entry or program renamed to ".txt" runs.
    return (file.permissions() & exec) || hasProgramSuffix(file) || startsWithInterpreterLine(named) ||
           hasProgramType(named, QMimeDatabase::MatchDefault) || hasProgramType(named, QMimeDatabase::MatchContent);
}

// A mail address without the parameters that make the mail program attach local files: a link must
// not send the user's files away.
QString withoutAttachments(const QString& address)
{
    const qsizetype question = address.indexOf(u'?');
    if (question < 0 || !address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return address;
    QStringList kept;
    for (const QString& field : address.mid(question + 1).split(u'&')) {
        const QString key = QUrl::fromPercentEncoding(field.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
        if (key != QLatin1String("attach") && key != QLatin1String("attachment")) kept << field;
    }
    const QString head = address.left(question);
    return kept.isEmpty() ? head : head + u'?' + kept.join(u'&');
}

bool launch(const QString& target, const QStringList& arguments)
{
    if (handler()) return handler()(target, arguments);
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    return bn::win::shellOpen(target.toStdString(), words);
}

} // namespace

bool isOpenableLink(const QString& target)
{
    if (hasControlCharacters(target)) return false;
    const qsizetype colon = target.indexOf(u':');
    if (colon <= 0) return false;
    const QString scheme = target.left(colon).toLower();
    if (scheme == QLatin1String("mailto")) return target.size() > colon + 1;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return target.mid(colon, 3) == QLatin1String("://") && target.size() > colon + 3;
}

LinkTarget classifyLinkTarget(const QString& target, QString* localPath)
{
    if (isOpenableLink(target)) return LinkTarget::Address;
    if (target.isEmpty() || hasControlCharacters(target)) return LinkTarget::Other;
    QString path;
    if (target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(target, QUrl::TolerantMode);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return LinkTarget::Other;
        path = url.toLocalFile();
    } else {
        path = target;
    }
    if (!path.startsWith(u'/')) return LinkTarget::Other;
    path = QDir::cleanPath(path);
    if (localPath) *localPath = path;
    const QFileInfo file(path);
    if (!file.exists() || !(file.isFile() || file.isDir())) return LinkTarget::Missing;
    return wouldRun(path) ? LinkTarget::Program : LinkTarget::Document;
}

void setLaunchHandler(LaunchHandler replacement)
{
    handler() = std::move(replacement);
}

void setLinkHandler(LinkHandler replacement)
{
    if (!replacement) {
        handler() = {};
        return;
    }
    handler() = [replacement = std::move(replacement)](const QString& target, const QStringList&) {
        return replacement(target);
    };
}

LinkResult openLink(const QString& target, const QStringList& arguments)
{
    if (!isOpenableLink(target)) return LinkResult::Refused;
    return launch(withoutAttachments(target), arguments) ? LinkResult::Opened : LinkResult::Failed;
}

LinkResult openDocument(const QString& target, const QStringList& arguments)
{
    QString path;
    if (classifyLinkTarget(target, &path) != LinkTarget::Document) return LinkResult::Refused;
    if (handler() || arguments.isEmpty()) {
        // Without a viewer for the type, xdg-open tries every browser it knows for seconds before it
        // gives up (longer than the opener is watched for): a type the desktop names no application
        // for fails at once. A chosen opener (BN_SHELL_OPEN) decides for itself.
        const char* opener = std::getenv("BN_SHELL_OPEN");
        if (!handler() && !(opener && *opener) && !defaultApplicationCommand(path, {})) return LinkResult::Failed;
        return launch(path, arguments) ? LinkResult::Opened : LinkResult::Failed;
    }
    // The desktop's opener takes one target: arguments need the default application's own command.
    const std::optional<DesktopCommand> command = defaultApplicationCommand(path, arguments);
    if (!command) return LinkResult::Failed;
    std::vector<std::string> words;
    for (const QString& word : command->arguments)
        words.push_back(QFile::encodeName(word).toStdString());
    return bn::win::startDetached(QFile::encodeName(command->program).toStdString(), words) ? LinkResult::Opened
                                                                                             : LinkResult::Failed;
}

} // namespace bn::ui
