// The save prompt, Save, Save As, New, Open and named opens on fake adapters.
#include "FileCommandsFixture.h"

#include <algorithm>

namespace bn::test
{
namespace
{

using bn::ui::MessageAnswer;

// One row of the save-prompt table: the state before the call (modified flag, connected adapter,
// the scripted answer, what the adapter's FileSave returns), then what PromptSaveChanges must
// return, the adapter calls it must log in order, and the connection, modified flag and document
// name it must leave.
struct PromptCase {
    const char* name;
    bool modified;
    bool connected;
    std::optional<MessageAnswer> answer; // the box is not shown when none
    HRESULT saveResult;
    bool result;
    std::vector<std::string> calls;
    bool connectedAfter;
    bool modifiedAfter;
    const char* nameAfter;
};

// gtest calls PrintTo to show a parameter in failure output, so printing just the row name keeps
// messages readable instead of dumping the struct's bytes.
void PrintTo(const PromptCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the file-command fixture with gtest's parameter interface, so each TEST_P body gets both
// the fakes and its PromptCase through GetParam.
class PromptTest : public FileCommandsTest, public ::testing::WithParamInterface<PromptCase>
{
};

TEST_P(PromptTest, AnswersAndStateFollowTheTable)
{
    const PromptCase& c = GetParam();
    FakeDocAdapter* adapter = AddNativeFake();
    AddTopic(u"Topic");
    // The modified flag is set on the app here and on the adapter below, so both hold the same
    // state before the prompt runs.
    app->SetModifiedFlag(c.modified);
    app->SetDocName(u"Current.bnp");
    app->SetDocPath(u"/docs/Current.bnp");
    // Only connected rows hand the adapter to the app; the others leave the map without one, as in
    // UnchangedWithoutAdapter.
    if (c.connected) app->SetConnectedAdapter(adapter);
    adapter->modified = c.modified ? VARIANT_TRUE : VARIANT_FALSE;
    adapter->saveResult = c.saveResult;
    // A reply is scripted only for rows whose answer is set; the other rows expect no save-changes
    // box at all.
    if (c.answer) Answer(*c.answer);
    // Setup may already have logged adapter calls, so the log is cleared and the comparison below
    // covers only what PromptSaveChanges does.
    log.clear();

    EXPECT_EQ(c.result, files->PromptSaveChanges());
    EXPECT_EQ(c.calls, log);
    // The box counts as shown only if the first one displayed is the save-changes question; rows
    // without an answer require that it is not.
    EXPECT_EQ(c.answer.has_value(), !boxes.shown.empty() && boxes.shown[0] == "sSaveChanges");
    EXPECT_EQ(c.connectedAfter, app->GetConnectedAdapter() != nullptr);
    EXPECT_EQ(c.modifiedAfter, Modified());
    EXPECT_EQ(c.nameAfter, DocName());
    // Only a closed document loses its topics.
    EXPECT_EQ(c.result && c.modified, RootNames().empty());
}

// Names each instance after its row, so a failure reads like
// SavePrompt/PromptTest.AnswersAndStateFollowTheTable/Cancel, and every row name keeps to the
// letters gtest allows there. An unchanged map shows no box, and a connected one only has its file
// closed. Cancel returns false and changes nothing. No closes, disconnects and falls back to the
// name Default. Yes checks whether the file is new, then saves and closes; a failed save stops
// before the close and keeps everything.
INSTANTIATE_TEST_SUITE_P(
    SavePrompt, PromptTest,
    ::testing::Values(
        PromptCase{"UnchangedWithoutAdapter", false, false, std::nullopt, S_OK, true, {}, false, false, "Current.bnp"},
        PromptCase{"UnchangedClosesItsFile",
                   false,
                   true,
                   std::nullopt,
                   S_OK,
                   true,
                   {"native.FileClose"},
                   true,
                   false,
                   "Current.bnp"},
        PromptCase{"Cancel", true, true, MessageAnswer::Cancel, S_OK, false, {}, true, true, "Current.bnp"},
        PromptCase{"No", true, true, MessageAnswer::No, S_OK, true, {"native.FileClose"}, false, false, "Default"},
        PromptCase{"YesWrites",
                   true,
                   true,
                   MessageAnswer::Yes,
                   S_OK,
                   true,
                   {"native.get_FileIsNew", "native.FileSave", "native.FileClose"},
                   false,
                   false,
                   "Current.bnp"},
        PromptCase{"YesButTheWriteFails",
                   true,
                   true,
                   MessageAnswer::Yes,
                   E_FAIL,
                   false,
                   {"native.get_FileIsNew", "native.FileSave"},
                   true,
                   true,
                   "Current.bnp"}),
    [](const auto& info) { return std::string(info.param.name); });

// Save As with a failing write. The log shows the adapter disconnected and connected before
// FileSaveAs, and connected again after the failure. The app ends with the same adapter, the old
// name and path, no recent-file entry, and one box joining sCannotSave with the reason for
// E_ACCESSDENIED.
TEST_F(FileCommandsTest, FailedSaveAsKeepsNameAndPathAndReconnectsTheAdapter)
{
    FakeDocAdapter* adapter = AddNativeFake();
    app->SetConnectedAdapter(adapter);
    app->SetDocName(u"Current.bnp");
    app->SetDocPath(u"/docs/Current.bnp");
    adapter->saveAsResult = E_ACCESSDENIED;
    // Choose scripts the path that the next file dialog returns.
    Choose(PathOf("new.bnp"));

    EXPECT_FALSE(files->OnFileSaveAs());
    EXPECT_EQ((std::vector<std::string>{"native.Disconnect", "native.Connect",
                                        "native.FileSaveAs(" + PathOf("new.bnp") + ")", "native.Connect"}),
              log);
    EXPECT_EQ("Current.bnp", DocName());
    EXPECT_EQ("/docs/Current.bnp", DocPath());
    EXPECT_EQ(adapter, app->GetConnectedAdapter());
    EXPECT_TRUE(host.recent.empty());
    ASSERT_EQ(1u, boxes.shown.size());
    // The box text is the message key, a blank line, then the reason text for the failed HRESULT.
    EXPECT_EQ("sCannotSave\n\nAccess to the file or its folder is denied.", boxes.shown[0]);
    // The dialog proposed the adapter's file name without its extension.
    EXPECT_EQ(QStringLiteral("/docs/Current"), dialogs.asked[0].fileName);
}

// A name typed without an extension, with the filter at index 1 chosen, is saved as plan.bn. The
// filter's index becomes the document type, the new path enters the recent list and the map is no
// longer modified.
TEST_F(FileCommandsTest, SaveAsGivesATypedNameTheExtensionOfTheChosenType)
{
    FakeDocAdapter* adapter = AddNativeFake();
    AddTopic(u"Topic");
    Choose(PathOf("plan"), 1); // "BN document (*.bn)"

    EXPECT_TRUE(files->OnFileSaveAs());
    EXPECT_EQ("native.FileSaveAs(" + PathOf("plan.bn") + ")", log.back());
    EXPECT_EQ("plan.bn", DocName());
    EXPECT_EQ(PathOf("plan.bn"), DocPath());
    EXPECT_EQ(adapter, app->GetConnectedAdapter());
    EXPECT_EQ(1, app->GetDocTypeIndex());
    EXPECT_EQ(std::vector<std::string>{PathOf("plan.bn")}, host.recent);
    EXPECT_FALSE(Modified());
}

// The question before a file is replaced is asked of the name the file gets, also when a typed name
// takes its extension after the dialog: No brings the dialog back where the user was and leaves the
// file as it was, Yes replaces it. A name no file has asks nothing.
TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingTheFileATypedNameBecomes)
{
    AddNativeFake();
    AddTopic(u"Topic");
    // An existing report.bnp holding "theirs" makes the typed name report collide once it takes
    // the .bnp extension.
    writeText(PathOf("report.bnp"), "theirs");
    // Counts boxes whose text begins with the replace question's key, so each pass can check the
    // running total of questions asked.
    const auto replaceQuestions = [this] {
        return std::count_if(boxes.shown.begin(), boxes.shown.end(),
                             [](const std::string& text) { return text.starts_with("sReplaceFile"); });
    };
    // First pass: No to the replace question. One scripted choice covers only the first dialog, so
    // the dialog shown again afterwards is cancelled and OnFileSaveAs returns false.
    Choose(PathOf("report"));
    Answer(bn::ui::MessageAnswer::No);
    EXPECT_FALSE(files->OnFileSaveAs()) << "the dialog came back and was cancelled";
    EXPECT_EQ(1, replaceQuestions());
    ASSERT_EQ(2u, dialogs.asked.size());
    EXPECT_FALSE(dialogs.asked[0].confirmOverwrite) << "the dialog would ask of the name without its extension";
    // The reopened dialog starts in the folder of the chosen file and offers the extended name
    // report.bnp rather than the typed report.
    EXPECT_EQ(QString::fromStdString(dir), dialogs.asked[1].folder);
    EXPECT_EQ(QStringLiteral("report.bnp"), dialogs.asked[1].fileName);
    // No FileSaveAs reached the adapter and the existing file keeps its contents, so No wrote
    // nothing.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& call) { return call.find("FileSaveAs") != std::string::npos; }));
    EXPECT_EQ("theirs", readFile(PathOf("report.bnp")));
    EXPECT_EQ("Default", DocName());

    // Second pass: Yes to the same question writes report.bnp, and the replace count rises to two.
    Choose(PathOf("report"));
    Answer(bn::ui::MessageAnswer::Yes);
    EXPECT_TRUE(files->OnFileSaveAs());
    EXPECT_EQ(2, replaceQuestions());
    EXPECT_EQ("native.FileSaveAs(" + PathOf("report.bnp") + ")", log.back());

    // Third pass: no fresh.bnp exists, so the count stays at two and the file is written without a
    // question.
    Choose(PathOf("fresh"));
    EXPECT_TRUE(files->OnFileSaveAs());
    EXPECT_EQ(2, replaceQuestions());
    EXPECT_EQ("native.FileSaveAs(" + PathOf("fresh.bnp") + ")", log.back());
}

TEST_F(FileCommandsTest, SaveAsksForANameWhenTheMapHasNoFile)
{
    FakeDocAdapter* adapter = AddNativeFake();
    // Never saved: "Default" without an adapter, an adapter whose file is new, and any save while
    // synchronised with a host.
    EXPECT_FALSE(files->OnFileSave());
    app->SetConnectedAdapter(adapter);
    adapter->isNew = VARIANT_TRUE;
    // The fake's isNew flag makes its file count as new, which is the second case.
    EXPECT_FALSE(files->OnFileSave());
    adapter->isNew = VARIANT_FALSE;
    host.hostMode = 1;
    EXPECT_FALSE(files->OnFileSave());
    // Each of the three saves opened a save dialog instead of writing. With no choice scripted,
    // each call returned false and no FileSave reached the log.
    EXPECT_EQ((std::vector<std::string>{"save", "save", "save"}), dialogs.kinds);
    EXPECT_EQ(std::count(log.begin(), log.end(), "native.FileSave"), 0);
}

TEST_F(FileCommandsTest, SaveAfterAnImportAsksForANameInANativeFormat)
{
    FakeDocAdapter* adapter = AddNativeFake();
    app->SetConnectedAdapter(adapter);
    adapter->saveResult = E_NOTIMPL; // an adapter that reads its format but cannot write it
    EXPECT_FALSE(files->OnFileSave()); // the name dialog was cancelled
    // Exactly one save dialog opened: the refused write falls back to asking for a name once.
    EXPECT_EQ(std::vector<std::string>{"save"}, dialogs.kinds);
}

// A map with a name and path but no adapter is written by connecting the native adapter and
// calling FileSaveAs with the stored path. No dialog opens and the adapter stays connected.
TEST_F(FileCommandsTest, SaveWithoutAdapterWritesANamedMapByItsPath)
{
    FakeDocAdapter* adapter = AddNativeFake();
    app->SetDocName(u"Named.bnp");
    app->SetDocPath(u"/docs/Named.bnp");
    EXPECT_TRUE(files->OnFileSave());
    EXPECT_EQ((std::vector<std::string>{"native.Connect", "native.FileSaveAs(/docs/Named.bnp)"}), log);
    EXPECT_EQ(adapter, app->GetConnectedAdapter());
    EXPECT_TRUE(dialogs.kinds.empty());
}

// Opening through the dialog without a connected adapter. The name and path come from the chosen
// file, no adapter stays connected and the map counts as modified. The single root topic is named
// by the path, and the dialog's first filter is the native one, starting in the test folder.
TEST_F(FileCommandsTest, OpenCommandLeavesTheMapModifiedWithoutAdapter)
{
    AddNativeFake();
    const std::string path = PathOf("Plan.bnp");
    Choose(path);
    files->OnFileOpen();

    EXPECT_EQ("Plan.bnp", DocName());
    EXPECT_EQ(path, DocPath());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(std::vector<std::string>{path}, RootNames());
    EXPECT_EQ(std::vector<std::string>{path}, host.recent);
    EXPECT_EQ(QStringLiteral("BNP document (*.bnp)"), dialogs.asked[0].filters.value(0));
    EXPECT_EQ(QString::fromStdString(dir), dialogs.asked[0].folder);
}

// Choosing the file that is already open asks only sReopenDocument. Yes discards the unsaved topic
// without the save-changes question and leaves the file's single root.
TEST_F(FileCommandsTest, OpeningTheOpenMapAgainDiscardsItsChangesWithoutTheSavePrompt)
{
    AddNativeFake();
    const std::string path = PathOf("Plan.bnp");
    Choose(path);
    files->OnFileOpen();
    AddTopic(u"Unsaved");
    Choose(path);
    Answer(MessageAnswer::Yes);
    files->OnFileOpen();

    EXPECT_EQ(std::vector<std::string>{"sReopenDocument"}, boxes.shown);
    EXPECT_EQ(std::vector<std::string>{path}, RootNames());
}

// A missing name, a folder, and an existing file refused as sCannotOpen each get a box. The same
// file chosen through the dialog is refused in the same way.
TEST_F(FileCommandsTest, NamedOpensAreCheckedBeforeTheOpenMapIsTouched)
{
    AddNativeFake();
    AddTopic(u"Mine");
    writeText(PathOf("Map.BNP"), "x");
    EXPECT_FALSE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("missing.bnp"))));
    EXPECT_FALSE(files->OpenDocument(bn::com::utf8ToUtf16(dir))); // a folder is not a file
    EXPECT_FALSE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("Map.BNP"))));
    Choose(PathOf("Map.BNP"));
    files->OnFileOpen();

    // Each refusal names the file and its reason.
    const auto refusal = [](const std::string& path, const std::string& reason) {
        // The path is set in the quotes U+201C and U+201D, followed by a blank line and the
        // reason.
        return "Cannot open \u201C" + path + "\u201D.\n\n" + reason;
    };
    EXPECT_EQ((std::vector<std::string>{refusal(PathOf("missing.bnp"), "The file does not exist."),
                                        refusal(dir, "It is a folder, not a file."),
                                        refusal(PathOf("Map.BNP"), "sCannotOpen"),
                                        refusal(PathOf("Map.BNP"), "sCannotOpen")}),
              boxes.shown);
    // No adapter was called, and the map keeps its topic and modified flag, so every refusal came
    // before the open map was touched.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(std::vector<std::string>{"Mine"}, RootNames());
    EXPECT_TRUE(Modified());
}

TEST_F(FileCommandsTest, NamedOpenKeepsTheAdapterExceptAHostMapsAdapter)
{
    FakeDocAdapter* native = AddNativeFake();
    // Registers a second fake adapter, mm, with one filter for .mmap files.
    AddFake("mm", {{u"Mind map (*.mmap)", u"mmap"}});
    writeText(PathOf("a.bnp"), "x");
    writeText(PathOf("b.mmap"), "x");

    // Opening a.bnp by name keeps the native adapter connected.
    EXPECT_TRUE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("a.bnp"))));
    EXPECT_EQ(native, app->GetConnectedAdapter());
    EXPECT_EQ(PathOf("a.bnp"), DocName()); // the whole path names a map opened by name
    EXPECT_FALSE(Modified());              // the adapter answers for it
    // After b.mmap is opened, no adapter stays connected.
    files->OpenDocument(bn::com::utf8ToUtf16(PathOf("b.mmap")));
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
}

TEST_F(FileCommandsTest, FailedOpenLeavesAnEmptyUntitledMap)
{
    FakeDocAdapter* adapter = AddNativeFake();
    writeText(PathOf("bad.bnp"), "x");
    app->SetDocName(u"Old.bnp");
    app->SetDocPath(u"/docs/Old.bnp");
    app->SetConnectedAdapter(adapter); // unchanged: the prompt only closes its file
    adapter->openResult = E_FAIL;

    EXPECT_FALSE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("bad.bnp"))));
    // The reason carries E_FAIL's value, 0x80004005, in hex. After the failure the map is reset to
    // an empty untitled Default with no path, adapter, modification, topics or recent entry.
    EXPECT_EQ(std::vector<std::string>{"Cannot open \u201C" + PathOf("bad.bnp") +
                                       "\u201D.\n\nIt could not be read as a document (error 0x80004005)."},
              boxes.shown);
    EXPECT_EQ("Default", DocName());
    EXPECT_EQ("", DocPath());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(RootNames().empty());
    EXPECT_TRUE(host.recent.empty());
}

TEST_F(FileCommandsTest, NewLetsTheConnectedAdapterEmptyTheMap)
{
    FakeDocAdapter* adapter = AddNativeFake();
    app->SetConnectedAdapter(adapter);
    app->SetDocName(u"Old.bnp");
    files->OnFileNew();
    // Two FileClose calls are logged, and afterwards no adapter is connected and the name is back
    // to Default. The table's UnchangedClosesItsFile row shows that the prompt alone logs one.
    EXPECT_EQ((std::vector<std::string>{"native.FileClose", "native.FileClose"}), log);
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_EQ("Default", DocName());

    // With an unsaved topic present, Cancel in the save prompt stops New, so the topic stays.
    AddTopic(u"Unsaved");
    Answer(MessageAnswer::Cancel);
    files->OnFileNew();
    EXPECT_EQ(std::vector<std::string>{"Unsaved"}, RootNames());
}

} // namespace
} // namespace bn::test
