// The spelling engine with small dictionaries written by the tests and with the program folder's
// English dictionary: checking, suggestions, the session lists, learning, failed opens and words
// beyond ASCII.
#include "SpellFixture.h"

#include "platform/spell/SpellEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using bn::spell::SpellEngine;

namespace bn::test
{
namespace
{

// Lower-case words plus one capitalised word, so the cases below can test both ways of changing
// case.
const QStringList kAnimals{"cat", "dog", "bird", "horse", "Paris"};

// Returns an empty list when the file cannot be opened. The text is read as UTF-8 and split on
// '\n' with empty parts dropped, so a trailing newline adds no entry.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(SpellEngine, ChecksWordsOfTheDictionary)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals);
    SpellEngine engine;
    ASSERT_TRUE(engine.open("Animals"));
    EXPECT_TRUE(engine.isOpen());
    EXPECT_EQ("Animals", engine.dictionaryName());

    const struct {
        const char* word;
        bool right;
    } cases[] = {
        {"cat", true},   {"Cat", true}, {"CAT", true}, {"Paris", true},    {"paris", false}, {"dgo", false},
        {"cats", false}, {"", true},    {"42", true},  {"cat dog", false}, {"horse", true},  {"horsee", false},
    };
    // A lower-case entry is accepted as Cat and CAT, but the capitalised Paris is refused as
    // paris. The empty string and 42 pass, while two words joined by a space fail.
    for (const auto& c : cases) {
        EXPECT_EQ(c.right, engine.check(c.word)) << c.word;
        // The same word asked twice: the second answer may come from the engine's cache and must
        // agree with the first.
        EXPECT_EQ(c.right, engine.check(c.word)) << c.word << ", answered from the cache";
    }
}

TEST(SpellEngine, SuggestionsBestFirstAndAtMostTwelve)
{
    DictionaryFolder folder;
    QStringList words;
    // 25 words, ba followed by each letter but x, so bax itself is missing and all 25 are one
    // letter away from it: more candidates than MaxSuggestions.
    for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'x') words << QStringLiteral("ba") + QChar(c);
    // The TRY line of the Hunspell affix file gives the letters tried when making suggestions.
    folder.Write("Many", words, "UTF-8", "TRY abcdefghijklmnopqrstuvwxyz\n");
    folder.Write("Animals", kAnimals, "UTF-8", "TRY abcdefghijklmnopqrstuvwxyz\n");

    SpellEngine engine;
    ASSERT_TRUE(engine.open("Many"));
    const QStringList many = engine.suggest("bax");
    EXPECT_EQ(SpellEngine::MaxSuggestions, many.size()) << many.join(' ').toStdString();
    for (const QString& s : many)
        EXPECT_TRUE(words.contains(s)) << s.toStdString();

    ASSERT_TRUE(engine.open("Animals"));
    const QStringList few = engine.suggest("dgo");
    ASSERT_FALSE(few.isEmpty());
    EXPECT_EQ("dog", few.first());
    // An empty word gets no suggestions.
    EXPECT_TRUE(engine.suggest("").isEmpty());
}

TEST(SpellEngine, SessionListsOfIgnoredAndReplacedWords)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals);
    folder.Write("Other", {"tree"});
    SpellEngine engine;
    ASSERT_TRUE(engine.open("Animals"));

    ASSERT_FALSE(engine.check("wrongg"));
    // Ignoring works in every case form, but only for that word: wrong, one letter shorter, is
    // still misspelled.
    engine.ignoreAll("Wrongg");
    for (const char* word : {"Wrongg", "wrongg", "WRONGG"})
        EXPECT_TRUE(engine.check(word)) << word;
    EXPECT_FALSE(engine.check("wrong")) << "only the ignored word";

    // Replacements are looked up without regard to case, and a later changeAll for the same word
    // overwrites the earlier one.
    engine.changeAll("teh", "the");
    EXPECT_EQ(std::optional<QString>("the"), engine.changeAllReplacement("teh"));
    EXPECT_EQ(std::optional<QString>("the"), engine.changeAllReplacement("Teh")) << "the caller's lower-case form";
    EXPECT_EQ(std::nullopt, engine.changeAllReplacement("tehh"));
    EXPECT_FALSE(engine.check("teh")) << "a replaced word is still misspelled where it stays";
    engine.changeAll("teh", "ten");
    EXPECT_EQ(std::optional<QString>("ten"), engine.changeAllReplacement("teh"));

    // The session lists outlive a change of dictionary.
    ASSERT_TRUE(engine.open("Other"));
    EXPECT_TRUE(engine.check("wrongg"));
    EXPECT_EQ(std::optional<QString>("ten"), engine.changeAllReplacement("teh"));
    SpellEngine other;
    ASSERT_TRUE(other.open("Other"));
    EXPECT_FALSE(other.check("wrongg")) << "another engine has its own session";
}

TEST(SpellEngine, ADictionaryReadInTheBackgroundAnswersAsOneOpened)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals, "UTF-8", "TRY abcdefghijklmnopqrstuvwxyz\n");
    folder.Write("Other", {"tree"});
    {
        // The user's word file is written before the open, so the background read must pick it up
        // along with the dictionary.
        QFile words(SpellEngine::userWordFile("Animals"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(words).path()));
        ASSERT_TRUE(words.open(QIODevice::WriteOnly));
        words.write("zebra\n");
    }

    SpellEngine engine;
    engine.openInBackground("Animals");
    EXPECT_EQ("Animals", engine.dictionaryName()) << "named at once, without waiting for the read";
    EXPECT_TRUE(engine.isOpening());
    // Polls every 1 ms. isOpening stays true after the read ends until something uses the
    // dictionary.
    while (engine.isReading()) // asking never waits, nor takes the read over
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(engine.isOpening());
    EXPECT_FALSE(engine.check("dgo")) << "the first check waits for the read";
    EXPECT_FALSE(engine.isOpening());
    EXPECT_FALSE(engine.isReading());
    EXPECT_TRUE(engine.isOpen());
    EXPECT_TRUE(engine.check("horse"));
    EXPECT_TRUE(engine.check("zebra")) << "the user's words came with it";
    EXPECT_EQ("dog", engine.suggest("dgo").value(0));

    // What needs the dictionary takes it over first: learning, suggesting, another open.
    engine.openInBackground("Other");
    EXPECT_TRUE(engine.learn("oak"));
    EXPECT_TRUE(engine.check("oak"));
    EXPECT_TRUE(engine.check("tree"));
    // A plain open of Other replaces the background open of Animals, so horse is refused
    // afterwards.
    engine.openInBackground("Animals");
    ASSERT_TRUE(engine.open("Other"));
    EXPECT_FALSE(engine.check("horse"));
    EXPECT_TRUE(engine.check("oak")) << "learned for Other before";

    // A name without files: nothing is read, the engine accepts every word, as after a failed open.
    engine.openInBackground("Missing");
    EXPECT_FALSE(engine.isOpening());
    EXPECT_FALSE(engine.isReading());
    EXPECT_FALSE(engine.isOpen());
    EXPECT_TRUE(engine.check("anythingg"));
    EXPECT_EQ("Missing", engine.dictionaryName());

    // An engine that goes while its read runs waits for it.
    SpellEngine leaving;
    leaving.openInBackground("Animals");
}

TEST(SpellEngine, AHeldReadBeginsWhenLetGoOrWhenTheDictionaryIsNeeded)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals);
    SpellEngine engine;
    // The second argument holds the read until startRead or a need for the dictionary.
    engine.openInBackground("Animals", true);
    EXPECT_TRUE(engine.isOpening());
    // Files changed while the read is held are read as they are when it begins.
    folder.Write("Animals", {"tree"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(engine.isReading()) << "held: a need now would wait for it";
    engine.startRead();
    while (engine.isReading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(engine.check("tree"));
    EXPECT_FALSE(engine.check("horse"));
    // A second startRead with nothing held has no effect.
    engine.startRead(); // nothing held: nothing happens

    // Whatever needs the dictionary reads a held one at once.
    folder.Write("Animals", kAnimals);
    engine.openInBackground("Animals", true);
    // The check itself starts and waits for the held read, so isOpening is false afterwards.
    EXPECT_FALSE(engine.check("dgo"));
    EXPECT_TRUE(engine.check("horse"));
    EXPECT_FALSE(engine.isOpening());

    // Another open, or the engine going, drops a held read.
    engine.openInBackground("Animals", true);
    folder.Write("Other", {"oak"});
    // Opening Other drops the held Animals read: horse stays unknown.
    ASSERT_TRUE(engine.open("Other"));
    EXPECT_FALSE(engine.check("horse"));
    SpellEngine leaving;
    leaving.openInBackground("Animals", true);
}

TEST(SpellEngine, LearnedWordsPersistPerDictionary)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals);
    folder.Write("Other", {"tree"});
    const QString file = SpellEngine::userWordFile("Animals");
    {
        SpellEngine engine;
        ASSERT_TRUE(engine.open("Animals"));
        ASSERT_FALSE(engine.check("brennic"));
        EXPECT_TRUE(engine.learn("brennic"));
        // An earlier false answer for this word is dropped from the cache.
        EXPECT_TRUE(engine.check("brennic")) << "the cached answer is dropped";
        EXPECT_TRUE(engine.check("Brennic"));
        EXPECT_TRUE(engine.learn("brennic")) << "learning twice";
        EXPECT_TRUE(engine.learn("Zürich"));
        // Empty, whitespace-only, and words holding a newline or carriage return are refused.
        for (const char* bad : {"", "  ", "two\nlines", "a\rb"})
            EXPECT_FALSE(engine.learn(bad)) << bad;
    }
    // Read after the engine is gone. Learning brennic twice returns true both times but writes one
    // line.
    EXPECT_EQ((QStringList{"brennic", "Zürich"}), linesOf(file)) << "one line each, in UTF-8";

    SpellEngine later;
    ASSERT_TRUE(later.open("Animals"));
    EXPECT_TRUE(later.check("brennic")) << "loaded at the next open";
    EXPECT_TRUE(later.check("Zürich"));
    ASSERT_TRUE(later.open("Other"));
    EXPECT_FALSE(later.check("brennic")) << "learned for the Animals dictionary only";

    // A word file that cannot be written: the word is accepted for the session, and the engine says
    // it is not kept.
    QFile::remove(SpellEngine::userWordFile("Other"));
    ASSERT_TRUE(QDir().mkpath(SpellEngine::userWordFile("Other")));
    EXPECT_FALSE(later.learn("oak"));
    EXPECT_TRUE(later.check("oak"));
}

TEST(SpellEngine, AFailedOpenAcceptsEveryWord)
{
    DictionaryFolder folder;
    folder.Write("Animals", kAnimals);
    folder.Write("Params", kAnimals);
    folder.Write("Half", kAnimals);
    // Half is left with a .dic file and no .aff file.
    QFile::remove(folder.Path() + "/Half.aff");

    SpellEngine never;
    EXPECT_FALSE(never.isOpen());
    EXPECT_TRUE(never.check("qwzx"));

    for (const char* name : {"Missing", "Half", "Params", "", ".", "..", "../Dictionaries/Animals", "Animals/",
                             "..\\Animals", "animals.dic"}) {
        SCOPED_TRACE(name);
        SpellEngine engine;
        // Each failed open follows a good one, which shows a failed open also drops the dictionary
        // that was open before.
        ASSERT_TRUE(engine.open("Animals"));
        EXPECT_FALSE(engine.open(name));
        EXPECT_FALSE(engine.isOpen());
        EXPECT_TRUE(engine.check("qwzx"));
        EXPECT_TRUE(engine.suggest("dgo").isEmpty());
    }
    // Only Animals is listed, not Half or Params.
    EXPECT_EQ(QStringList{"Animals"}, SpellEngine::dictionaryNames());
    // A name holding a relative path gets no word file path.
    EXPECT_EQ("", SpellEngine::userWordFile("../x"));
}

TEST(SpellEngine, WordsBeyondAscii)
{
    DictionaryFolder folder;
    // Latin1 is stored in ISO8859-1, Unicode in the default UTF-8, and both must answer the same
    // for the shared words.
    folder.Write("Latin1", {"café", "naïve", "Straße"}, "ISO8859-1", "TRY aefinrtvéï\n");
    folder.Write("Unicode", {"café", "Straße", "日本", "Ελλάδα"});

    for (const char* name : {"Latin1", "Unicode"}) {
        SCOPED_TRACE(name);
        SpellEngine engine;
        ASSERT_TRUE(engine.open(name));
        EXPECT_TRUE(engine.check("café"));
        // The decomposed spelling, e followed by a combining acute accent, is accepted like the
        // dictionary's precomposed café.
        EXPECT_TRUE(engine.check(QString::fromUtf8("cafe\u0301"))) << "a combining accent";
        EXPECT_TRUE(engine.check("Straße"));
        EXPECT_FALSE(engine.check("cafe"));
        EXPECT_TRUE(engine.suggest("cafe").contains("café"));
    }
    SpellEngine latin1;
    ASSERT_TRUE(latin1.open("Latin1"));
    EXPECT_FALSE(latin1.check("日本")) << "a word the dictionary's set cannot hold";
    EXPECT_TRUE(latin1.suggest("日本").isEmpty());
    // learn still succeeds here, yet the word stays refused in the Latin-1 dictionary.
    EXPECT_TRUE(latin1.learn("日本"));
    EXPECT_FALSE(latin1.check("日本")) << "kept in the user's file, but the set cannot hold it";

    SpellEngine unicode;
    ASSERT_TRUE(unicode.open("Unicode"));
    EXPECT_TRUE(unicode.check("日本"));
    EXPECT_TRUE(unicode.check("Ελλάδα"));
}

TEST(SpellEngine, TheEnglishDictionaryOfTheProgramFolder)
{
    BuildProgramFolder program;
    EXPECT_TRUE(SpellEngine::dictionaryNames().contains("English"));
    SpellEngine engine;
    ASSERT_TRUE(engine.open("English"));
    // The curly apostrophe is accepted as well as the straight one.
    for (const char* word : {"spelling", "Topic", "isn't", "isn’t"})
        EXPECT_TRUE(engine.check(word)) << word;
    for (const char* word : {"speling", "recieve", "teh"})
        EXPECT_FALSE(engine.check(word)) << word;
    const QStringList suggestions = engine.suggest("speling");
    EXPECT_TRUE(suggestions.contains("spelling"));
    EXPECT_LE(suggestions.size(), SpellEngine::MaxSuggestions);
    // The first suggestion for recieve must be receive.
    EXPECT_EQ("receive", engine.suggest("recieve").value(0));
}

} // namespace
} // namespace bn::test
