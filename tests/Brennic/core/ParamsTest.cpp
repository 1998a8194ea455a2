#include "Brennic/core/CParams.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/LanguageTranslator.h"
#include "common/RegistrySwitch.h"
#include "platform/registry/Registry.h"
#include "support/TempEnv.h"
#include "support/Unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bn::test::readFile;

namespace {

void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class FakeTree final : public TreeColumnSource {
public:
    const std::vector<TreeColumn>& TreeColumns() const override { return columns; }
    std::vector<TreeColumn> columns;
};

TreeColumn column(std::u16string caption, LONG width, LONG visible)
{
    TreeColumn c;
    c.caption = std::move(caption);
    c.width = width;
    c.visible = visible;
    return c;
}

// Each test starts without a settings file and without the registry keys of the program.
class ParamsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(CParams::FilePath().parent_path());
        RegDeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN");
    }
    void TearDown() override { RegDeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN"); }

    static fs::path file() { return CParams::FilePath(); }
    // Params.xml.bad, then .bad.1 and on: the copies of unreadable files, newest first.
    static fs::path kept(int age)
    {
        fs::path path = file();
        path += age == 0 ? std::string(".bad") : ".bad." + std::to_string(age);
        return path;
    }
    static fs::path hivePath() { return fs::path(std::getenv("BN_REGISTRY_DIR")) / "HKEY_LOCAL_MACHINE.reg"; }
    static void writeRoot(const std::string& attributes, const std::string& children = "")
    {
        writeFile(file(), "<Root xmlns=\"Parameters\" " + attributes + ">" + children + "</Root>");
    }
    static void setString(const char16_t* key, const char16_t* name, std::u16string text)
    {
        HKEY k = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                DWORD((text.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }
};

TEST_F(ParamsTest, FirstStartHasTheDefaultsAndWritesACompleteFile)
{
    CParams params;
    params.Load();
    EXPECT_EQ(params.EnumTasks, 0);
    EXPECT_EQ(params.TabletMode, 0);
    EXPECT_EQ(params.EnableAutosave, 1);
    EXPECT_EQ(params.AutosaveMinutes, 5);
    EXPECT_EQ(params.EnableSpellChecking, 1);
    EXPECT_EQ(params.Language, u"English");
    EXPECT_EQ(params.Dictionary, u"English");
    // The file dialogs start in the user's folder for maps from the first start on.
    EXPECT_EQ(params.DocumentLocation, (fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / "My Brennic Maps").u16string());
    EXPECT_TRUE(params.Columns.empty());
    EXPECT_EQ(params.SyncFont, 1);
    EXPECT_EQ(params.SyncOnlyOneMap, 0);
    EXPECT_EQ(params.StandAloneLayout, 1);
    EXPECT_EQ(params.CaptionPenWidth, 2);
    EXPECT_EQ(params.NotePenWidth, 2);
    EXPECT_FALSE(params.InkAvailable);
    EXPECT_FALSE(params.InsertingDocument);
    const struct { const char16_t* face; LONG size; VARIANT_BOOL bold; } levels[] = {
        {u"Arial", -16, -1}, {u"Arial", -14, 0}, {u"Tahoma", -12, 0}, {u"Tahoma", -10, 0}, {u"Arial", -12, 0}};
    for (int i = 0; i < CParams::LevelCount; ++i) {
        SCOPED_TRACE(i);
        const FontLevel& level = params.FontLevels[i];
        EXPECT_EQ(level.FontName, levels[i].face);
        EXPECT_EQ(level.FontSize, levels[i].size);
        EXPECT_EQ(level.FontBold, levels[i].bold);
        EXPECT_EQ(level.FontItalic, 0);
        EXPECT_EQ(level.FontAlpha, 255);
        EXPECT_EQ(level.FontBackground, 0xFFFFFFu);
        EXPECT_EQ(level.FontForeground, 0u);
        EXPECT_TRUE(level.TopicName.empty());
    }

    params.Save();
    const std::string text = readFile(file());
    // No declaration and no byte-order mark: the file's first node is the root element.
    EXPECT_EQ(text.rfind("<Root xmlns=\"Parameters\" EnumTasks=\"0\"", 0), 0u) << text;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node fontsNode = doc.document_element().child("Fonts");
    EXPECT_STREQ(fontsNode.child("Level1").attribute("FontBold").value(), "-1");
    EXPECT_STREQ(fontsNode.child("Level2").attribute("FontBold").value(), "0");
    EXPECT_STREQ(fontsNode.child("Level1").attribute("FontBackground").value(), "16777215");
    EXPECT_STREQ(fontsNode.child("LevelNoteALL").attribute("FontSize").value(), "-12");
}

// The layout other programs and older files rely on: names and their order, exactly.
TEST_F(ParamsTest, WrittenFileHasTheExactNamesInOrder)
{
    FakeTree tree;
    tree.columns = {column(u"Priority", 40, 1), column(u"Topics", 500, 0)};
    CParams params;
    params.TreeCtrl = &tree;
    params.Save();

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file().c_str()));
    const auto attributeNames = [](const pugi::xml_node& node) {
        std::vector<std::string> names;
        for (const auto& a : node.attributes())
            names.emplace_back(a.name());
        return names;
    };
    const auto childNames = [](const pugi::xml_node& node) {
        std::vector<std::string> names;
        for (const auto& c : node.children())
            names.emplace_back(c.name());
        return names;
    };
    const pugi::xml_node root = doc.first_child();
    EXPECT_STREQ(root.name(), "Root");
    EXPECT_EQ(attributeNames(root),
              (std::vector<std::string>{"xmlns", "EnumTasks", "TabletMode", "Language", "Dictionary",
                                        "DocumentLocation", "EnableAutosave", "EnableSpellChecking",
                                        "AutosaveMinutes"}));
    EXPECT_STREQ(root.attribute("xmlns").value(), "Parameters");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Fonts", "ColumnsInfo"}));
    const pugi::xml_node fonts = root.child("Fonts");
    EXPECT_EQ(childNames(fonts), (std::vector<std::string>{"Level1", "Level2", "Level3", "LevelALL", "LevelNoteALL"}));
    for (const auto& level : fonts.children())
        EXPECT_EQ(attributeNames(level),
                  (std::vector<std::string>{"FontName", "FontAlpha", "FontSize", "FontBackground", "FontForeground",
                                            "FontBold", "FontItalic", "TopicName"}));
    const pugi::xml_node columns = root.child("ColumnsInfo");
    EXPECT_EQ(childNames(columns), (std::vector<std::string>{"Column", "Column"}));
    for (const auto& c : columns.children())
        EXPECT_EQ(attributeNames(c), (std::vector<std::string>{"Caption", "SizeCol", "Visible"}));
    EXPECT_STREQ(columns.last_child().attribute("Visible").value(), "0");

    // Without a tree control the column list is written empty.
    params.TreeCtrl = nullptr;
    params.Save();
    ASSERT_TRUE(doc.load_file(file().c_str()));
    EXPECT_TRUE(doc.first_child().child("ColumnsInfo"));
    EXPECT_FALSE(doc.first_child().child("ColumnsInfo").first_child());
}

TEST_F(ParamsTest, SavedFileReadsBackToTheSameValues)
{
    FakeTree tree;
    tree.columns = {column(u"Priority", 40, 1), column(u"Done & <dusted> \"x\"", 55, 0),
                    column(u"Themen \u00e4\u4e2d", 480, 1)};
    CParams saved;
    saved.TreeCtrl = &tree;
    saved.EnumTasks = 1;
    saved.TabletMode = 1;
    saved.Language = u"Deutsch";
    saved.Dictionary = u"German";
    saved.DocumentLocation = u"/home/user/Karten \u00fc";
    saved.EnableAutosave = 0;
    saved.EnableSpellChecking = 0;
    saved.AutosaveMinutes = 17;
    for (int i = 0; i < CParams::LevelCount; ++i) {
        FontLevel& level = saved.FontLevels[i];
        level.FontName = u"Face " + std::u16string(1, char16_t(u'A' + i));
        level.FontSize = -9 - i;
        level.FontAlpha = 100 + i;
        level.FontBackground = 0x123456u + i;
        level.FontForeground = 0xFF000000u + i;  // a value above the signed range survives too
        level.FontBold = i % 2 ? VARIANT_TRUE : VARIANT_FALSE;
        level.FontItalic = i % 2 ? VARIANT_FALSE : VARIANT_TRUE;
        level.TopicName = u"Name \u00e9 " + std::u16string(1, char16_t(u'0' + i));
    }
    saved.Save();

    CParams loaded;
    loaded.Load();
    EXPECT_EQ(loaded.EnumTasks, 1);
    EXPECT_EQ(loaded.TabletMode, 1);
    EXPECT_EQ(loaded.Language, saved.Language);
    EXPECT_EQ(loaded.Dictionary, saved.Dictionary);
    EXPECT_EQ(loaded.DocumentLocation, saved.DocumentLocation);
    EXPECT_EQ(loaded.EnableAutosave, 0);
    EXPECT_EQ(loaded.EnableSpellChecking, 0);
    EXPECT_EQ(loaded.AutosaveMinutes, 17);
    for (int i = 0; i < CParams::LevelCount; ++i)
        EXPECT_EQ(loaded.FontLevels[i], saved.FontLevels[i]) << "level " << i;
    ASSERT_EQ(loaded.Columns.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Columns[i].caption, tree.columns[i].caption);
        EXPECT_EQ(loaded.Columns[i].width, tree.columns[i].width);
        EXPECT_EQ(loaded.Columns[i].visible, tree.columns[i].visible);
    }
}

// Root attributes that are missing, odd or out of range. Members start from sentinels, so that
// "keeps its value" shows.
TEST_F(ParamsTest, OddRootAttributes)
{
    constexpr LONG kept = 7;
    const struct {
        const char* attributes;
        LONG enableAutosave, enableSpellChecking, enumTasks, tabletMode, autosaveMinutes;
        const char16_t* language;
    } cases[] = {
        {"", kept, kept, kept, kept, kept, u"English"},
        {R"(EnableAutosave="true" EnableSpellChecking="false" EnumTasks="1" TabletMode="0")", //
         1, 0, 1, 0, kept, u"English"},
        {R"(EnableAutosave="1" EnableSpellChecking="0" EnumTasks="true" TabletMode="false")", //
         1, 0, 1, 0, kept, u"English"},
        {R"(EnableAutosave="TRUE" EnableSpellChecking="True" EnumTasks="yes" TabletMode=" 1")", //
         kept, kept, kept, kept, kept, u"English"},
        {R"(EnableAutosave="" EnumTasks="" Language="" Dictionary="")", kept, kept, kept, kept, kept, u"English"},
        {R"(AutosaveMinutes="0")", kept, kept, kept, kept, 1, u"English"},
        {R"(AutosaveMinutes="-5")", kept, kept, kept, kept, 1, u"English"},
        {R"(AutosaveMinutes="abc")", kept, kept, kept, kept, 1, u"English"},
        {R"(AutosaveMinutes="")", kept, kept, kept, kept, kept, u"English"},
        {R"(AutosaveMinutes=" 	12 minutes")", kept, kept, kept, kept, 12, u"English"},
        {R"(AutosaveMinutes="1440")", kept, kept, kept, kept, 1440, u"English"},
        {R"(AutosaveMinutes="1441")", kept, kept, kept, kept, 1440, u"English"},
        {R"(AutosaveMinutes="99999999999999999999")", kept, kept, kept, kept, 1440, u"English"},
        {R"(AutosaveMinutes="-99999999999999999999")", kept, kept, kept, kept, 1, u"English"},
        {R"(Language="Deutsch")", kept, kept, kept, kept, kept, u"Deutsch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        writeRoot(c.attributes);
        CParams params;
        params.EnableAutosave = params.EnableSpellChecking = params.EnumTasks = params.TabletMode = kept;
        params.AutosaveMinutes = kept;
        params.Load();
        EXPECT_EQ(params.EnableAutosave, c.enableAutosave);
        EXPECT_EQ(params.EnableSpellChecking, c.enableSpellChecking);
        EXPECT_EQ(params.EnumTasks, c.enumTasks);
        EXPECT_EQ(params.TabletMode, c.tabletMode);
        EXPECT_EQ(params.AutosaveMinutes, c.autosaveMinutes);
        EXPECT_EQ(params.Language, c.language);
    }
}

TEST_F(ParamsTest, AutosaveMinutesIsWrittenWithinItsRange)
{
    CParams params;
    params.AutosaveMinutes = 100000;
    params.Save();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file().c_str()));
    EXPECT_STREQ(doc.first_child().attribute("AutosaveMinutes").value(), "1440");
}

TEST_F(ParamsTest, DocumentFolderFallsBackToMyMapsInDocuments)
{
    writeRoot(R"(DocumentLocation="")");
    CParams params;
    params.Load();
    const fs::path expected = fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / "My Brennic Maps";
    EXPECT_EQ(params.DocumentLocation, expected.u16string());
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(ParamsTest, DeclarationOrCommentBeforeTheRootChangesNothing)
{
    const std::string body = R"(<Root xmlns="Parameters" EnumTasks="1" Language="Deutsch" AutosaveMinutes="9">)"
                             R"(<Fonts><Level2 FontName="Verdana" FontSize="-20"/></Fonts></Root>)";
    for (const std::string prefix : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<!-- settings -->\n",
                                     "<?xml version=\"1.0\"?><!-- a --><?pi x?>\n"}) {
        SCOPED_TRACE(prefix);
        writeFile(file(), prefix + body);
        CParams params;
        params.Load();
        EXPECT_EQ(params.EnumTasks, 1);
        EXPECT_EQ(params.Language, u"Deutsch");
        EXPECT_EQ(params.AutosaveMinutes, 9);
        EXPECT_EQ(params.FontLevels[CParams::Level2].FontName, u"Verdana");
        EXPECT_EQ(params.FontLevels[CParams::Level2].FontSize, -20);
    }
}

TEST_F(ParamsTest, BrokenFileKeepsTheValuesAndIsKeptAsideOnce)
{
    const std::string broken = R"(<Root xmlns="Parameters" EnumTasks="1" Language="Deutsch"><Fonts>)";
    writeFile(file(), broken);

    CParams params;
    params.Load();
    EXPECT_EQ(params.EnumTasks, 0);
    EXPECT_EQ(params.Language, u"English");
    EXPECT_EQ(readFile(file()), broken);  // reading never changes the file

    testing::internal::CaptureStderr();
    params.Save();
    params.Save();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(kept(0)), broken);
    EXPECT_NE(messages.find("Params.xml.bad"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Params.xml.bad"), messages.rfind("Params.xml.bad")) << "said more than once";

    CParams reread;
    reread.Language = u"unchanged";
    reread.Load();
    EXPECT_EQ(reread.Language, u"English");  // the current settings were written
}

TEST_F(ParamsTest, EveryBreakageKeepsItsCopyAndTheLastFewStay)
{
    // Each broken file is kept as the newest copy; an empty one holds nothing and pushes none out.
    for (const std::string broken : {"<Root one", "<Root two", "", "<Root three", "<Root four", ""}) {
        writeFile(file(), broken);
        CParams params;
        params.Load();
        testing::internal::CaptureStderr();
        params.Save();
        testing::internal::GetCapturedStderr();
        EXPECT_GT(fs::file_size(file()), 0u) << "the current settings were written";
    }
    EXPECT_EQ(CParams::KeptUnreadableCopies, 3);
    EXPECT_EQ(readFile(kept(0)), "<Root four");
    EXPECT_EQ(readFile(kept(1)), "<Root three");
    EXPECT_EQ(readFile(kept(2)), "<Root two");
    EXPECT_FALSE(fs::exists(kept(3)));
}

TEST_F(ParamsTest, MissingFolderOrFileIsNotBroken)
{
    CParams params;
    params.Load();
    params.Save();
    EXPECT_FALSE(fs::exists(kept(0)));
    EXPECT_GT(fs::file_size(file()), 0u);
}

TEST_F(ParamsTest, WritableFileInAReadOnlyFolderIsUpdated)
{
    CParams().Save();
    const std::string folder = file().parent_path().string();
    const std::string failures = bn::test::runUnprivileged({folder}, [&]() -> std::string {
        ::chmod(folder.c_str(), 0555);
        CParams params;
        params.Load();
        params.Language = u"Deutsch";
        params.Save();
        CParams reread;
        reread.Load();
        return reread.Language == u"Deutsch" ? "" : "the settings were not written";
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ("", failures);
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(ParamsTest, SaveFailsSilentlyAndLeavesNoTemporaryFiles)
{
    fs::create_directories(file());  // a folder where the file should be
    CParams params;
    params.Save();
    EXPECT_TRUE(fs::is_directory(file()));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file().parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ParamsTest, FontLevelsFromOddElements)
{
    writeRoot("", R"(<Fonts>)"
                  R"(<Level1 FontSize="-30" FontBold="1" FontItalic="65535" FontBackground="-1"/>)"
                  R"(<Level3 FontName="Courier" FontAlpha="12" FontSize="-8 px" FontForeground="255")"
                  R"( TopicName="Three"/>)"
                  R"(<Level9 FontName="Nowhere"/><level2 FontName="wrong case"/>)"
                  R"(<p:LevelALL xmlns:p="Parameters" FontName="Prefixed"/>)"
                  R"(<Level3 FontName="Later" TopicName="Wins"/>)"
                  R"(</Fonts>)");
    CParams params;
    params.Load();
    const FontLevel& one = params.FontLevels[CParams::Level1];
    EXPECT_EQ(one.FontName, u"");         // missing face: empty
    EXPECT_EQ(one.FontAlpha, 255);        // missing alpha: 255
    EXPECT_EQ(one.FontSize, -30);
    EXPECT_EQ(one.FontBold, 1);           // written as 1, not -1: not bold for the tree
    EXPECT_EQ(one.FontItalic, -1);        // low 16 bits
    EXPECT_EQ(one.FontBackground, 0xFFFFFFFFu);
    EXPECT_EQ(one.FontForeground, 0u);    // missing: kept

    const FontLevel& three = params.FontLevels[CParams::Level3];
    EXPECT_EQ(three.FontName, u"Later");  // a later element replaces all fields of the level
    EXPECT_EQ(three.TopicName, u"Wins");
    EXPECT_EQ(three.FontAlpha, 255);
    EXPECT_EQ(three.FontSize, -8);
    EXPECT_EQ(three.FontForeground, 255u);

    EXPECT_EQ(params.FontLevels[CParams::Level2].FontName, u"Arial");  // names are exact
    EXPECT_EQ(params.FontLevels[CParams::LevelALL].FontName, u"Prefixed");
    EXPECT_EQ(params.FontLevels[CParams::LevelNoteALL].FontName, u"Arial");
}

TEST_F(ParamsTest, ColumnsFromOddElements)
{
    writeRoot("", R"(<ColumnsInfo><Column Caption="Old" SizeCol="10" Visible="1"/></ColumnsInfo>)"
                  R"(<ColumnsInfo>)"
                  R"(<Column Caption="Zero" SizeCol="0" Visible="1"/>)"
                  R"(<Column Caption="NoSize" Visible="1"/>)"
                  R"(<Column Caption="Negative" SizeCol="-20" Visible="1"/>)"
                  R"(<Column Caption="Hidden" SizeCol="45" Visible="false"/>)"
                  R"(<Column Caption="NoVisible" SizeCol=" 60px"/>)"
                  R"(<Other Caption="AnyName" SizeCol="70" Visible="TRUE"/>)"
                  R"(</ColumnsInfo>)");
    CParams params;
    params.Load();
    ASSERT_EQ(params.Columns.size(), 3u);
    EXPECT_EQ(params.Columns[0].caption, u"Hidden");
    EXPECT_EQ(params.Columns[0].visible, 0);
    EXPECT_EQ(params.Columns[1].caption, u"NoVisible");
    EXPECT_EQ(params.Columns[1].width, 60);
    EXPECT_EQ(params.Columns[1].visible, 1);  // shown unless the file says otherwise
    EXPECT_EQ(params.Columns[2].caption, u"AnyName");
    EXPECT_EQ(params.Columns[2].visible, 1);
}

TEST_F(ParamsTest, LevelNamesComeFromTheTranslatorUnlessTheFileNamedThem)
{
    const fs::path language = fs::path(bn::test::makeTempDir("lang")) / "Test.xml";
    writeFile(language, R"(<L><E String="sLevel1Name" Translation="Haupt"/>)"
                        R"(<E String="sLevel2Name" Translation="Zwei"/>)"
                        R"(<E String="sLevel3Name" Translation="Drei"/>)"
                        R"(<E String="sLevel4Name" Translation="Vier"/></L>)");
    LanguageTranslator translator;
    translator.LoadLanguageFile(language);

    CParams params;
    params.LoadLevelNames(translator);
    const std::u16string expected[] = {u"Haupt", u"Zwei", u"Drei", u"Vier", u""};
    for (int i = 0; i < CParams::LevelCount; ++i)
        EXPECT_EQ(params.FontLevels[i].TopicName, expected[i]);

    params.FontLevels[CParams::Level1].TopicName = u"Main";
    params.FontLevels[CParams::Level2].TopicName = u"Sub";
    params.LoadLevelNames(translator);
    EXPECT_EQ(params.FontLevels[CParams::Level1].TopicName, u"Main");
    EXPECT_EQ(params.FontLevels[CParams::Level2].TopicName, u"Sub");
}

TEST_F(ParamsTest, LevelAlphaByDepth)
{
    CParams params;
    for (int i = 0; i < CParams::LevelCount; ++i)
        params.FontLevels[i].FontAlpha = 10 * (i + 1);
    EXPECT_EQ(params.GetLevelAlpha(0), 10);
    EXPECT_EQ(params.GetLevelAlpha(2), 30);
    EXPECT_EQ(params.GetLevelAlpha(3), 40);
    EXPECT_EQ(params.GetLevelAlpha(7), 40);  // deeper levels use LevelALL, never the notes level
    EXPECT_EQ(params.GetLevelAlpha(-1), 10);
}

TEST_F(ParamsTest, LevelFontsByDepth)
{
    CParams params;
    const TaskFont root = params.CreateLevelFont(0);
    EXPECT_EQ(root.faceName, u"Arial");
    EXPECT_EQ(root.height, -21);  // -16 points at 96 dots per inch
    EXPECT_EQ(root.weight, TaskFont::Bold);
    EXPECT_EQ(root.italic, 0);
    const TaskFont deep = params.CreateLevelFont(9);
    EXPECT_EQ(deep.faceName, u"Tahoma");
    EXPECT_EQ(deep.height, -13);
    EXPECT_EQ(deep.weight, TaskFont::Normal);

    params.FontLevels[CParams::Level2].FontBold = 1;  // only -1 is bold
    params.FontLevels[CParams::Level2].FontItalic = 5;
    struct Screen120 final : IScreenInfo {
        LONG LogPixelsY() override { return 120; }
    } screen;
    ScopedModelHook<IScreenInfo> hook(&screen);
    const TaskFont second = params.CreateLevelFont(1);
    EXPECT_EQ(second.height, -23);  // -14 * 120 / 72 = -23.3
    EXPECT_EQ(second.weight, TaskFont::Normal);
    EXPECT_EQ(second.italic, 1);
    EXPECT_EQ(params.CreateLevelFont(0).height, -27);  // -26.7 rounds away from zero
    params.FontLevels[CParams::Level3].FontSize = INT32_MIN;  // from a damaged file
    EXPECT_EQ(params.CreateLevelFont(2).height, -1);
}

TEST_F(ParamsTest, RegistrySwitches)
{
    const struct {
        const char16_t* syncFont;        // null: no value
        const char16_t* syncOnlyOneMap;
        LONG expectedSyncFont, expectedOnlyOneMap;
    } cases[] = {
        {nullptr, nullptr, 1, 0},
        {u"TRUE", u"TRUE", 1, 1},
        {u"true", u"True", 0, 0},
        {u"FALSE", u"FALSE", 0, 0},
        {u"", u"", 0, 0},
        {u"TRUE ", u"yes", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.syncFont ? "set" : "none"));
        RegDeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN");
        if (c.syncFont)
            setString(kBrennicKey, u"SyncFont", c.syncFont);
        if (c.syncOnlyOneMap)
            setString(kBrennicSettingsKey, u"SyncOnlyOneMap", c.syncOnlyOneMap);
        CParams params;
        EXPECT_EQ(params.SyncFont, c.expectedSyncFont);
        EXPECT_EQ(params.SyncOnlyOneMap, c.expectedOnlyOneMap);
    }
}

TEST_F(ParamsTest, RegistryValuesThatCannotBeReadCountAsMissing)
{
    // Not a string, or longer than the 512-character buffer: SyncFont stays on.
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kBrennicKey, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(key, u"SyncFont", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    setString(kBrennicSettingsKey, u"SyncOnlyOneMap", u"TRUE");
    EXPECT_EQ(CParams().SyncFont, 1);

    setString(kBrennicKey, u"SyncFont", std::u16string(600, u'F'));
    EXPECT_EQ(CParams().SyncFont, 1);
    EXPECT_EQ(CParams().SyncOnlyOneMap, 1);

    // A hive that cannot be read at all.
    setString(kBrennicKey, u"SyncFont", u"FALSE");
    ASSERT_TRUE(fs::exists(hivePath()));
    if (geteuid() != 0) {
        fs::permissions(hivePath(), fs::perms::none);
        CParams unreadable;
        fs::permissions(hivePath(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(unreadable.SyncFont, 1);
        EXPECT_EQ(unreadable.SyncOnlyOneMap, 0);
    }
    // A damaged hive stands for an unreadable one also where permissions do not stop reading (root).
    const std::string hive = readFile(hivePath());
    writeFile(hivePath(), "not a registry file\n[unterminated");
    testing::internal::CaptureStderr();
    CParams damaged;
    testing::internal::GetCapturedStderr();
    writeFile(hivePath(), hive);
    EXPECT_EQ(damaged.SyncFont, 1);
    EXPECT_EQ(damaged.SyncOnlyOneMap, 0);
}

TEST_F(ParamsTest, SwitchesAreWrittenAsTrueOrFalse)
{
    ASSERT_EQ(WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap"), std::u16string(u"TRUE"));
    EXPECT_EQ(CParams().SyncOnlyOneMap, 1);
    ASSERT_EQ(WriteRegistrySwitch(kBrennicKey, u"SyncFont", false), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistrySwitch(kBrennicKey, u"SyncFont"), std::u16string(u"FALSE"));
    EXPECT_EQ(CParams().SyncFont, 0);

    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBrennicKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueEx(key, u"SyncFont", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 12u);  // "FALSE" and its terminator
}

} // namespace
