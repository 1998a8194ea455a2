#include "platform/spell/SpellEngine.h"

#include "platform/spell/DictionaryText.h"
#include "platform/spell/UserWordFile.h"
#include "platform/win/Folders.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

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

} // namespace

struct SpellEngine::Impl {
    QString name;
    std::unique_ptr<Hunspell> hunspell;
    std::unique_ptr<DictionaryText> text;
    QSet<QString> userWords;              // as learned, for this dictionary
    QSet<QString> ignored;                // case-folded
    QHash<QString, QString> replacements; // word as given -> replacement
    QHash<QString, bool> cache;

    // Adds a word to the open dictionary; false when its set cannot hold it.
    bool addToDictionary(const QString& word)
    {
        if (!hunspell) return false;
        const std::optional<std::string> encoded = text->encode(word);
        if (!encoded) return false;
        hunspell->add(*encoded);
        return true;
    }
};

SpellEngine::SpellEngine() : d(std::make_unique<Impl>()) {}

SpellEngine::~SpellEngine() = default;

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
    d->name = dictionaryName;
    d->hunspell.reset();
    d->text.reset();
    d->userWords.clear();
    d->cache.clear();
    if (!isPlainName(dictionaryName) || dictionaryName == u"Params") return false;

    const QString base = dictionaryFolder() + u'/' + dictionaryName;
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    if (!isFile(aff) || !isFile(dic)) return false;
    d->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    d->text = std::make_unique<DictionaryText>(d->hunspell->get_dict_encoding());

    for (const QString& word : UserWordFile(userWordFile(dictionaryName)).read()) {
        d->userWords.insert(word);
        d->addToDictionary(word);
    }
    return true;
}

bool SpellEngine::isOpen() const
{
    return d->hunspell != nullptr;
}

QString SpellEngine::dictionaryName() const
{
    return d->name;
}

bool SpellEngine::check(const QString& word)
{
    if (word.isEmpty() || !d->hunspell) return true;
    if (const auto cached = d->cache.constFind(word); cached != d->cache.constEnd()) return *cached;
    bool right = d->ignored.contains(word.toCaseFolded());
    if (!right) {
        const std::optional<std::string> encoded = d->text->encode(word);
        right = encoded && d->hunspell->spell(*encoded);
    }
    if (d->cache.size() >= kMaxCachedWords) d->cache.clear();
    d->cache.insert(word, right);
    return right;
}

QStringList SpellEngine::suggest(const QString& word)
{
    QStringList suggestions;
    if (word.isEmpty() || !d->hunspell) return suggestions;
    const std::optional<std::string> encoded = d->text->encode(word);
    if (!encoded) return suggestions;
    for (const std::string& suggestion : d->hunspell->suggest(*encoded)) {
        if (suggestions.size() == MaxSuggestions) break;
        suggestions.append(d->text->decode(suggestion));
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
    d->addToDictionary(word);
    d->cache.clear();
    if (d->userWords.contains(word)) return true;
    if (!UserWordFile(userWordFile(d->name)).append(word)) return false;
    d->userWords.insert(word);
    return true;
}

} // namespace bn::spell
