#include "platform/spell/SpellEngine.h"

#include "platform/spell/DictionaryText.h"
#include "platform/spell/UserWordFile.h"
#include "platform/win/Folders.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
#include <future>

namespace bn::spell
{

namespace
{

// More answers than any document holds words; past it the cache starts again.
constexpr qsizetype kMaxCachedWords = 200000;

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// A word of one line: learning writes it as a line of the user's file.
bool isOneLine(const QString& word)
{
    for (const QChar c : word)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0)) return false;
    return true;
}

// A dictionary as read from its files, with the user's words added.
struct Dictionary {
    std::unique_ptr<Hunspell> hunspell;
    std::unique_ptr<DictionaryText> text;
    QSet<QString> userWords; // as learned

    // Adds a word; false when the dictionary's set cannot hold it.
    bool add(const QString& word)
    {
        if (!hunspell) return false;
        const std::optional<std::string> encoded = text->encode(word);
        if (!encoded) return false;
        hunspell->add(*encoded);
        return true;
    }
};

// Where a dictionary's files are: found by the caller, so that a read on another thread needs
// nothing of the program but these paths.
struct DictionaryFiles {
    QString aff, dic, words;
};

// The files of the dictionary `name`; nullopt when it names none or they cannot be read.
std::optional<DictionaryFiles> filesOf(const QString& name)
{
    if (!isPlainName(name) || name == u"Params") return std::nullopt;
    const QString base = SpellEngine::dictionaryFolder() + u'/' + name;
    DictionaryFiles files{base + QStringLiteral(".aff"), base + QStringLiteral(".dic"),
                          SpellEngine::userWordFile(name)};
    if (!isFile(files.aff) || !isFile(files.dic)) return std::nullopt;
    return files;
}

Dictionary read(const DictionaryFiles& files)
{
    Dictionary dictionary;
    dictionary.hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(files.aff).constData(), QFile::encodeName(files.dic).constData());
    dictionary.text = std::make_unique<DictionaryText>(dictionary.hunspell->get_dict_encoding());
    for (const QString& word : UserWordFile(files.words).read()) {
        dictionary.userWords.insert(word);
        dictionary.add(word);
    }
    return dictionary;
}

} // namespace

struct SpellEngine::Impl {
    QString name;
    Dictionary dictionary;                // no Hunspell when none is open
    std::optional<DictionaryFiles> held;  // a read opened held, not yet begun
    std::future<Dictionary> reading;      // the read of openInBackground, until taken over
    QSet<QString> ignored;                // case-folded
    QHash<QString, QString> replacements; // word as given -> replacement
    QHash<QString, bool> cache;

    void startRead()
    {
        if (!held) return;
        reading = std::async(std::launch::async, [files = *held] { return read(files); });
        held.reset();
    }

    // Drops whatever read was opened, for another open: one held is never begun.
    void drop()
    {
        held.reset();
        if (reading.valid()) reading.get();
    }

    // Takes over the dictionary read in the background, waiting for the rest of the read; a read
    // still held is done here and now.
    void settle()
    {
        if (held) {
            dictionary = read(*held);
            held.reset();
        } else if (reading.valid()) {
            dictionary = reading.get();
        }
    }
};

SpellEngine::SpellEngine() : d(std::make_unique<Impl>()) {}

SpellEngine::~SpellEngine()
{
    // A read still running must end before what it makes can go; one held is never begun.
    if (d->reading.valid()) d->reading.wait();
}

SpellEngine& SpellEngine::instance()
{
    static SpellEngine engine;
    return engine;
}

QString SpellEngine::dictionaryFolder()
{
    return fromPath(bn::win::programFolder() / "Dictionaries");
}

QStringList SpellEngine::dictionaryNames()
{
    const QDir folder(dictionaryFolder());
    QStringList names;
    for (const QFileInfo& dic : folder.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable)) {
        const QString name = dic.completeBaseName();
        if (name != u"Params" && isFile(folder.filePath(name + QStringLiteral(".aff")))) names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString SpellEngine::userWordFile(const QString& dictionaryName)
{
    if (!isPlainName(dictionaryName)) return {};
    return fromPath(bn::win::localAppDataFolder() / "brennic" / "Dictionaries") + u'/' + dictionaryName +
           QStringLiteral(".words");
}

bool SpellEngine::open(const QString& dictionaryName)
{
    d->drop();
    d->name = dictionaryName;
    d->dictionary = {};
    d->cache.clear();
    const std::optional<DictionaryFiles> files = filesOf(dictionaryName);
    if (!files) return false;
    d->dictionary = read(*files);
    return true;
}

void SpellEngine::openInBackground(const QString& dictionaryName, bool held)
{
    d->drop();
    d->name = dictionaryName;
    d->dictionary = {};
    d->cache.clear();
    d->held = filesOf(dictionaryName);
    if (!held) d->startRead();
}

void SpellEngine::startRead()
{
    d->startRead();
}

bool SpellEngine::isOpening() const
{
    return d->held || d->reading.valid();
}

bool SpellEngine::isReading() const
{
    return d->held ||
           (d->reading.valid() && d->reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
}

bool SpellEngine::isOpen() const
{
    d->settle();
    return d->dictionary.hunspell != nullptr;
}

QString SpellEngine::dictionaryName() const
{
    return d->name;
}

bool SpellEngine::check(const QString& word)
{
    d->settle();
    Dictionary& dictionary = d->dictionary;
    if (word.isEmpty() || !dictionary.hunspell) return true;
    if (const auto cached = d->cache.constFind(word); cached != d->cache.constEnd()) return *cached;
    bool right = d->ignored.contains(word.toCaseFolded());
    if (!right) {
        const std::optional<std::string> encoded = dictionary.text->encode(word);
        right = encoded && dictionary.hunspell->spell(*encoded);
    }
    if (d->cache.size() >= kMaxCachedWords) d->cache.clear();
    d->cache.insert(word, right);
    return right;
}

QStringList SpellEngine::suggest(const QString& word)
{
    d->settle();
    const Dictionary& dictionary = d->dictionary;
    QStringList suggestions;
    if (word.isEmpty() || !dictionary.hunspell) return suggestions;
    const std::optional<std::string> encoded = dictionary.text->encode(word);
    if (!encoded) return suggestions;
    for (const std::string& suggestion : dictionary.hunspell->suggest(*encoded)) {
        if (suggestions.size() == MaxSuggestions) break;
        suggestions.append(dictionary.text->decode(suggestion));
    }
    return suggestions;
}

void SpellEngine::ignoreAll(const QString& word)
{
    if (word.isEmpty()) return;
    d->ignored.insert(word.toCaseFolded());
    d->cache.clear();
}

void SpellEngine::changeAll(const QString& word, const QString& replacement)
{
    if (!word.isEmpty()) d->replacements.insert(word, replacement);
}

std::optional<QString> SpellEngine::changeAllReplacement(const QString& word) const
{
    auto found = d->replacements.constFind(word);
    if (found == d->replacements.constEnd()) found = d->replacements.constFind(word.toLower());
    if (found == d->replacements.constEnd()) return std::nullopt;
    return *found;
}

bool SpellEngine::learn(const QString& word)
{
    if (word.trimmed().isEmpty() || !isOneLine(word)) return false;
    d->settle();
    d->dictionary.add(word);
    d->cache.clear();
    if (d->dictionary.userWords.contains(word)) return true;
    if (!UserWordFile(userWordFile(d->name)).append(word)) return false;
    d->dictionary.userWords.insert(word);
    return true;
}

} // namespace bn::spell
