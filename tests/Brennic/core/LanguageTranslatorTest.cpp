/*
 * Checks how a LanguageTranslator turns keys into text from XML language files: each entry comes
 * from an element's attributes, a later entry overrides an earlier one, and a key with no entry
 * comes back unchanged. writeLanguage puts files into temporary folders, and ProgramFolder sets
 * BN_PROGRAM_DIR so that loading a language by name and listing languages both look in its
 * Languages subfolder. A load that fails leaves none of the previous file's entries in place. A
 * translator is registered in g_pTranslator only while it exists.
 */
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageFiles.h"
#include "Brennic/core/LanguageTranslator.h"
#include "support/TempEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Creates the folder if needed, which also makes a Languages subfolder that is not there yet, and
// returns the full path of the written file.
fs::path writeLanguage(const fs::path& folder, const std::string& name, const std::string& text)
{
    fs::create_directories(folder);
    const fs::path file = folder / name;
    // Binary mode writes the text byte for byte. The stream is a temporary, so it is closed at the
    // end of this statement, before any test reads the file.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Points the program folder at a fresh folder for one test.
class ProgramFolder {
public:
    // The third argument 1 overwrites any value already set, so each test sees its own fresh
    // folder.
    ProgramFolder() : m_folder(bn::test::makeTempDir("program")) { setenv("BN_PROGRAM_DIR", m_folder.c_str(), 1); }
    // Unsetting rather than restoring means any earlier value of BN_PROGRAM_DIR is gone after the
    // test.
    ~ProgramFolder() { unsetenv("BN_PROGRAM_DIR"); }
    fs::path languages() const { return m_folder / "Languages"; }
    const fs::path& path() const { return m_folder; }

private:
    fs::path m_folder;
};

TEST(LanguageTranslatorTest, Lookups)
{
    // The entries cover a decoded entity, empty and missing translations, a duplicate key, keys
    // named by the element, a one-attribute element, a comment and numeric character references.
    const fs::path file = writeLanguage(bn::test::makeTempDir("lang"), "Test.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<Language>)"
        R"(<Item String="miCut" Translation="Cu&amp;t"/>)"
        R"(<Item String="sEmpty" Translation=""/>)"
        R"(<Item String="sNoTranslation" Other="x"/>)"
        R"(<Item String="sTwice" Translation="first"/>)"
        R"(<Item Translation="by element name" Other="x"/>)"
        R"(<sOwnName Translation="own name" Other="x"/>)"
        R"(<Item String="" Translation="empty key"/>)"
        R"(<sShort Translation="one attribute only"/>)"
        R"(<!-- a comment among the entries -->)"
        R"(<Item String="sNone" Translation="Kein"/>)"
        R"(<Item String="sUnicode" Translation="&#x4e2d;&#x6587; &#xe9;"/>)"
        R"(<Item String="sTwice" Translation="second"/>)"
        R"(</Language>)");
    LanguageTranslator translator;
    translator.LoadLanguageFile(file);
    // For example, "Cu&amp;t" in the file reads back as "Cu&t" because the XML entity is decoded.
    const struct { const char16_t* key; const char16_t* text; } cases[] = {
        {u"miCut", u"Cu&t"},
        {u"sEmpty", u""},                 // an empty translation is the empty text
        {u"sNoTranslation", u""},         // so is a missing one
        {u"sTwice", u"second"},           // the later entry wins
        {u"Item", u"by element name"},    // without "String" the element names the key
        {u"sOwnName", u"own name"},
        {u"sShort", u"sShort"},           // fewer than two attributes: no entry
        {u"sMissing", u"sMissing"},       // a missing key stands for itself
        {u"SNone", u"SNone"},             // keys are case-sensitive
        {u"sNone", u"Kein"},
        {u"sUnicode", u"\u4e2d\u6587 \u00e9"},
        {u"", u""},
    };
    // The failure message narrows each char16_t to a char, which prints readably here only because
    // every key is ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(translator.TranslateString(c.key), c.text)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
}

TEST(LanguageTranslatorTest, MissingOrBrokenFileTranslatesNothing)
{
    const fs::path folder = bn::test::makeTempDir("lang");
    LanguageTranslator translator;
    // The root element is L and the item element is I, so the element names themselves carry no
    // meaning to the loader.
    translator.LoadLanguageFile(writeLanguage(folder, "Good.xml", R"(<L><I String="sA" Translation="A"/></L>)"));
    ASSERT_EQ(translator.TranslateString(u"sA"), u"A");

    // A missing file loses "sA", so the entries of the earlier good file do not survive a failed
    // load.
    translator.LoadLanguageFile(folder / "Missing.xml");
    EXPECT_EQ(translator.TranslateString(u"sA"), u"sA");

    // The root element is never closed, so the file is not well-formed and is treated like a
    // missing one.
    translator.LoadLanguageFile(writeLanguage(folder, "Broken.xml", R"(<L><I String="sA" Translation="A"/>)"));
    EXPECT_EQ(translator.TranslateString(u"sA"), u"sA");
}

TEST(LanguageTranslatorTest, LoadsByNameFromTheProgramsLanguagesFolder)
{
    ProgramFolder program;
    writeLanguage(program.languages(), "Deutsch.xml", R"(<L><I String="miFile" Translation="Datei"/></L>)");
    writeLanguage(program.path(), "Outside.xml", R"(<L><I String="miFile" Translation="outside"/></L>)");
    writeLanguage(program.languages(), "Outside.xml", R"(<L><I String="miFile" Translation="inside"/></L>)");

    LanguageTranslator translator;
    translator.LoadLanguage(u"Deutsch");
    EXPECT_EQ(translator.TranslateString(u"miFile"), u"Datei");
    // A name from the settings file cannot reach out of the folder.
    translator.LoadLanguage(u"../Outside");
    // "inside" rather than "outside" shows that the Outside.xml inside Languages was loaded, not
    // the one in the program folder.
    EXPECT_EQ(translator.TranslateString(u"miFile"), u"inside");
    // An empty name loads nothing and drops the previous entries, so the key reads as itself.
    translator.LoadLanguage(u"");
    EXPECT_EQ(translator.TranslateString(u"miFile"), u"miFile");

    // The language menu offers a file whose extension has capitals; choosing it must load it.
    writeLanguage(program.languages(), "Russian.XML", R"(<L><I String="miFile" Translation="Fail"/></L>)");
    // Names come back without their extension whatever its case, in the order Deutsch, Outside,
    // Russian.
    ASSERT_EQ(EnumLanguages(program.languages()), (std::vector<std::u16string>{u"Deutsch", u"Outside", u"Russian"}));
    translator.LoadLanguage(u"Russian");
    EXPECT_EQ(translator.TranslateString(u"miFile"), u"Fail");
    // A prefix of a listed name finds no file, so the previous entries are dropped and the key
    // reads as itself.
    translator.LoadLanguage(u"Russ");
    EXPECT_EQ(translator.TranslateString(u"miFile"), u"miFile");
}

TEST(LanguageTranslatorTest, IsTheProgramsTranslatorWhileItLives)
{
    // This requires that no other translator is alive when the test starts.
    ASSERT_EQ(g_pTranslator, nullptr);
    {
        LanguageTranslator translator;
        EXPECT_EQ(g_pTranslator, &translator);
    }
    EXPECT_EQ(g_pTranslator, nullptr);
}

TEST(LanguageTranslatorTest, EnumLanguagesListsXmlFilesExceptParams)
{
    ProgramFolder program;
    const fs::path folder = program.languages();
    for (const char* name :
         {"Russian.XML", "English.xml", "Params.xml", "params.xml", "notes.txt", ".xml", "Deutsch.xml.bak"})
        writeLanguage(folder, name, "<L/>");
    fs::create_directories(folder / "Folder.xml");
    // Russian.XML is listed, so the extension test ignores case, yet Params.xml is dropped while
    // params.xml stays, so that exclusion is case-sensitive. ".xml", notes.txt, Deutsch.xml.bak
    // and the folder Folder.xml are left out. The lowercase "params" sorting between English and
    // Russian shows that the order ignores case.
    EXPECT_EQ(EnumLanguages(LanguagesFolder()), (std::vector<std::u16string>{u"English", u"params", u"Russian"}));
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(EnumLanguages(program.path() / "none").empty());
}

} // namespace
