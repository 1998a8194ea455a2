#include "platform/ui/DesktopApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace bn::ui {

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

// The key=value lines of one [group] of a desktop entry or MIME application list, in their order.
// Comments, other groups and lines without '=' are skipped; files over 1 MiB are not read.
Entries readGroup(const QString& path, QLatin1String group)
{
    Entries entries;
    QFile file(path);
    if (file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly)) return entries;
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[%1]").arg(group);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0) entries.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

QString valueOf(const Entries& entries, const QString& key)
{
    for (const auto& [name, value] : entries)
        if (name == key) return value;
    return {};
}

QStringList idsOf(const QString& value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

QString home(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback;
}

QStringList dirs(const char* variable, const QStringList& fallback)
{
    QStringList found;
    for (const QString& dir : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) found << dir;
    return found.isEmpty() ? fallback : found;
}

// Where desktop entries live, the user's own first.
QStringList applicationDirs()
{
    QStringList found{home("XDG_DATA_HOME", "/.local/share") + "/applications"};
    for (const QString& dir : dirs("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}))
        found << dir + "/applications";
    return found;
}

// The MIME application lists in the order they count: the user's configuration, the system's, then
// the lists beside the desktop entries; in each folder the current desktop's own list first.
QStringList applicationLists()
{
    QStringList folders{home("XDG_CONFIG_HOME", "/.config")};
    folders << dirs("XDG_CONFIG_DIRS", {"/etc/xdg"});
    folders << applicationDirs();
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower();
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            lists << folder + u'/' + desktop + "-mimeapps.list";
        lists << folder + "/mimeapps.list";
    }
    return lists;
}

// The file of a desktop file id: "vendor-app.desktop" may also live as "vendor/app.desktop".
QString entryFile(const QString& id)
{
    if (id.contains(u'/') || !id.endsWith(QLatin1String(".desktop"))) return {};
    for (const QString& dir : applicationDirs()) {
        QString name = id;
        while (true) {
            const QFileInfo file(dir + u'/' + name);
            if (file.isFile()) return file.filePath();
            const qsizetype dash = name.indexOf(u'-');
            if (dash < 0) break;
            name[dash] = u'/';
        }
    }
    return {};
}

std::optional<QString> programPath(const QString& word)
{
    if (word.contains(u'/')) {
        const QFileInfo file(word);
        if (file.isAbsolute() && file.isFile() && file.isExecutable()) return word;
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(word);
    if (found.isEmpty()) return std::nullopt;
    return found;
}

// The escapes every string value of a desktop entry may hold.
QString unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's') out += u' ';
        else if (next == u'n') out += u'\n';
        else if (next == u't') out += u'\t';
        else if (next == u'r') out += u'\r';
        else if (next == u'\\') out += u'\\';
        else out += QString(u'\\') + next;
    }
    return out;
}

// Replaces the field codes of one word. `document` receives true when the word named the file;
// a word that is nothing but a field code with no value is dropped (nullopt).
std::optional<QString> expandWord(const QString& word, const QString& path, const Entries& entry,
                                  const QString& entryPath, bool& document)
{
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const QChar code = word[++i];
        if (code == u'%') out += u'%';
        else if (QStringLiteral("fFuU").contains(code)) {
            // One document: a second file code in the same command stays empty.
            if (!document) out += path;
            document = true;
        } else if (code == u'c') out += valueOf(entry, QStringLiteral("Name"));
        else if (code == u'k') out += entryPath;
        // %i, %d, %D, %n, %N, %v, %m and unknown codes expand to nothing here (%i is handled whole).
    }
    if (out.isEmpty() && word.contains(u'%')) return std::nullopt;
    return out;
}

std::optional<DesktopCommand> commandOf(const QString& id, const QString& path, const QStringList& arguments)
{
    const QString file = entryFile(id);
    if (file.isEmpty()) return std::nullopt;
    const Entries entry = readGroup(file, QLatin1String("Desktop Entry"));
    if (valueOf(entry, QStringLiteral("Type")) != QLatin1String("Application") ||
        valueOf(entry, QStringLiteral("Hidden")) == QLatin1String("true") ||
        valueOf(entry, QStringLiteral("Terminal")) == QLatin1String("true"))
        return std::nullopt;
    const QString tryExec = unescapeValue(valueOf(entry, QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && !programPath(tryExec)) return std::nullopt;
    const std::optional<QStringList> words = splitExecLine(unescapeValue(valueOf(entry, QStringLiteral("Exec"))));
    if (!words || words->isEmpty()) return std::nullopt;
    const std::optional<QString> program = programPath(words->front());
    if (!program) return std::nullopt;

    DesktopCommand command;
    command.name = unescapeValue(valueOf(entry, QStringLiteral("Name")));
    if (command.name.isEmpty()) command.name = id;
    command.program = *program;
    bool document = false;
    for (qsizetype i = 1; i < words->size(); ++i) {
        const QString& word = words->at(i);
        if (word == QLatin1String("%i")) {
            const QString icon = valueOf(entry, QStringLiteral("Icon"));
            if (!icon.isEmpty()) command.arguments << QStringLiteral("--icon") << icon;
            continue;
        }
        const bool before = document;
        if (const std::optional<QString> expanded = expandWord(word, path, entry, file, document))
            command.arguments << *expanded;
        // The hyperlink's arguments follow the document, as they follow the target in its command.
        if (document && !before) command.arguments << arguments;
    }
    // An entry without a file code still opens what it is given, at the end of its command.
    if (!document) command.arguments << path << arguments;
    return command;
}

// The ids a group of every list names for `type`, in order, without those `removed` names.
QStringList listed(const QStringList& lists, QLatin1String group, const QString& type, const QStringList& removed = {})
{
    QStringList ids;
    for (const QString& list : lists)
        for (const QString& id : idsOf(valueOf(readGroup(list, group), type)))
            if (!removed.contains(id) && !ids.contains(id)) ids << id;
    return ids;
}

} // namespace

std::optional<QStringList> splitExecLine(const QString& exec)
{
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words << word;
    return words;
}

std::optional<DesktopCommand> defaultApplicationCommand(const QString& path, const QStringList& arguments)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid()) return std::nullopt;
    QStringList types{type.name()};
    types << type.aliases() << type.allAncestors();
    const QStringList lists = applicationLists();
    QStringList caches;
    for (const QString& dir : applicationDirs())
        caches << dir + "/mimeinfo.cache";
    for (const QString& name : types) {
        // The user's and the system's choice first, then what they added, then what the entries say.
        QStringList candidates = listed(lists, QLatin1String("Default Applications"), name);
        const QStringList removed = listed(lists, QLatin1String("Removed Associations"), name);
        candidates << listed(lists, QLatin1String("Added Associations"), name, removed);
        candidates << listed(caches, QLatin1String("MIME Cache"), name, removed);
        for (const QString& id : candidates)
            if (std::optional<DesktopCommand> command = commandOf(id, path, arguments)) return command;
    }
    return std::nullopt;
}

} // namespace bn::ui
