// A map whose file another program wrote after this program read or last wrote it (a sync client,
// a colleague, MindManager): Save, the save prompt and autosave never write over it unasked. The
// question offers Overwrite, Save As and Cancel; Cancel leaves the other program's file as it was.
#include "FileCommandsFixture.h"

#include <QMainWindow>
#include <QStatusBar>

#include <filesystem>

namespace bn::test
{
namespace
{

using bn::ui::MessageAnswer;

// plan.bnp, the map the program opens, and theirs.bnp, what the other program writes over it.
class ChangedOnDiskTest : public FileCommandsTest
{
  protected:
    static void SetUpTestSuite() { registerXmlAdapter(); }
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        ASSERT_NE(nullptr, AddNativeAdapter());
        for (const auto& [name, topic] : {std::pair{"theirs.bnp", u"Theirs"}, std::pair{"plan.bnp", u"Mine"}}) {
            files->OnFileNew();
            AddTopic(topic);
            Choose(PathOf(name));
            ASSERT_TRUE(files->OnFileSaveAs());
        }
        theirs = readFile(PathOf("theirs.bnp"));
        mine = readFile(PathOf("plan.bnp"));
        files->OnFileNew();
        dialogs.kinds.clear();
    }
    // Opens plan.bnp by the Open command (no adapter kept, the save goes by its path) or by name (the
    // adapter kept, the save is its own).
    void OpenPlan(bool byDialog)
    {
        if (Modified()) Answer(MessageAnswer::No); // the map before goes unsaved
        files->OnFileNew();
        if (byDialog) {
            Choose(PathOf("plan.bnp"));
            files->OnFileOpen();
        } else {
            ASSERT_TRUE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("plan.bnp"))));
        }
        ASSERT_EQ(std::vector<std::string>{"Mine"}, RootNames());
    }
    // The other program saves plan.bnp as editors do: a new file renamed over the old one.
    void TheyReplacePlan(const std::string& bytes)
    {
        writeText(PathOf("plan.bnp.new"), bytes);
        std::filesystem::rename(PathOf("plan.bnp.new"), PathOf("plan.bnp"));
    }
    std::vector<std::string> RootNamesOf(const std::string& name)
    {
        files->OnFileNew();
        files->OpenDocument(bn::com::utf8ToUtf16(PathOf(name)));
        return RootNames();
    }
    size_t Asked() const
    {
        return size_t(std::count_if(boxes.shown.begin(), boxes.shown.end(),
                                    [](const std::string& text) { return text.starts_with("sChangedOnDisk"); }));
    }

    std::string theirs, mine;
};

// Both ways a map is opened, each answer: Cancel writes nothing and keeps the map's changes, Overwrite
// writes the map, Save As writes it where the user says and leaves the other program's file. A save
// right after the program's own save asks nothing.
TEST_F(ChangedOnDiskTest, ASaveOverAReplacedFileAsksAndEachAnswerDoesWhatItSays)
{
    for (const bool byDialog : {true, false}) {
        for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Yes, MessageAnswer::No}) {
            SCOPED_TRACE(std::string(byDialog ? "opened by the dialog, " : "opened by name, ") + "answer " +
                         std::to_string(int(answer)));
            writeText(PathOf("plan.bnp"), mine);
            std::filesystem::remove(PathOf("other.bnp"));
            OpenPlan(byDialog);
            TheyReplacePlan(theirs);
            AddTopic(u"Added");
            boxes.shown.clear();
            Answer(answer);
            if (answer == MessageAnswer::No) Choose(PathOf("other.bnp"));
            const bool saved = files->OnFileSave();
            EXPECT_EQ(1u, Asked());
            EXPECT_EQ(1u, boxes.shown.size());
            if (answer == MessageAnswer::Cancel) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(theirs, readFile(PathOf("plan.bnp"))) << "the other program's file stays";
                EXPECT_TRUE(Modified());
                EXPECT_EQ((std::vector<std::string>{"Mine", "Added"}), RootNames());
                continue;
            }
            ASSERT_TRUE(saved);
            EXPECT_FALSE(Modified());
            AddTopic(u"Then");
            EXPECT_TRUE(files->OnFileSave());
            EXPECT_EQ(1u, boxes.shown.size()) << "the program's own save is no change of another";
            if (answer == MessageAnswer::No) {
                EXPECT_EQ("save", dialogs.kinds.back());
                EXPECT_EQ(theirs, readFile(PathOf("plan.bnp")));
                EXPECT_EQ((std::vector<std::string>{"Mine", "Added", "Then"}), RootNamesOf("other.bnp"));
            } else {
                EXPECT_EQ((std::vector<std::string>{"Mine", "Added", "Then"}), RootNamesOf("plan.bnp"));
            }
        }
    }
}

// Whatever wrote other bytes to the file counts, also when it kept the size and the time; Save
// without an edit asks too. A file that still holds the bytes this program wrote (touched, or the
// same bytes renamed over it) or one gone since is written without a question: nothing is lost.
TEST_F(ChangedOnDiskTest, AnyWriteSinceCountsAndAFileGoneDoesNot)
{
    const auto sameSizeAndTime = [this] {
        const auto time = std::filesystem::last_write_time(PathOf("plan.bnp"));
        std::string bytes = mine;
        bytes[bytes.size() / 2] ^= 0x20;
        writeText(PathOf("plan.bnp"), bytes);
        std::filesystem::last_write_time(PathOf("plan.bnp"), time);
    };
    const auto timeAlone = [this] {
        std::filesystem::last_write_time(PathOf("plan.bnp"),
                                         std::filesystem::last_write_time(PathOf("plan.bnp")) + std::chrono::seconds(5));
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool asked;
    } cases[] = {
        {"nothing", [] {}, false},
        {"other bytes of the same size and time", sameSizeAndTime, true},
        {"the time alone", timeAlone, false},
        {"the same bytes renamed over it", [this] { TheyReplacePlan(mine); }, false},
        {"other bytes renamed over it", [this] { TheyReplacePlan(theirs); }, true},
        {"the file deleted", [this] { std::filesystem::remove(PathOf("plan.bnp")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(PathOf("plan.bnp"), mine);
        OpenPlan(false);
        c.change();
        const std::string before = std::filesystem::exists(PathOf("plan.bnp")) ? readFile(PathOf("plan.bnp")) : "";
        boxes.shown.clear();
        Answer(MessageAnswer::Cancel);
        EXPECT_EQ(!c.asked, files->OnFileSave());
        EXPECT_EQ(c.asked ? 1u : 0u, Asked());
        if (c.asked)
            EXPECT_EQ(before, readFile(PathOf("plan.bnp")));
        else
            EXPECT_EQ(std::vector<std::string>{"Mine"}, RootNamesOf("plan.bnp"));
        boxes.answers.clear();
    }
}

// Save As onto the map's own file, which another program wrote since, asks that question and not the
// plain one of a file replaced, whether the name is typed whole or takes its extension from its type:
// the user's way to it from Save is no way round it. Cancel leaves their file byte for byte.
TEST_F(ChangedOnDiskTest, SaveAsOntoTheFileAnotherProgramChangedAsksAboutTheirChanges)
{
    for (const char* typed : {"plan", "plan.bnp"}) {
        SCOPED_TRACE(typed);
        writeText(PathOf("plan.bnp"), mine);
        OpenPlan(false);
        TheyReplacePlan(theirs);
        AddTopic(u"Added");
        boxes.shown.clear();
        Answer(MessageAnswer::No); // Save as...
        Choose(PathOf(typed));
        Answer(MessageAnswer::Cancel);
        EXPECT_FALSE(files->OnFileSave());
        EXPECT_EQ(2u, Asked());
        EXPECT_EQ(2u, boxes.shown.size()) << "no other question";
        EXPECT_EQ(theirs, readFile(PathOf("plan.bnp")));
        EXPECT_TRUE(Modified());

        Choose(PathOf(typed));
        Answer(MessageAnswer::Yes); // Overwrite
        EXPECT_TRUE(files->OnFileSaveAs());
        EXPECT_EQ(3u, Asked());
        EXPECT_EQ((std::vector<std::string>{"Mine", "Added"}), RootNamesOf("plan.bnp"));
    }
}

// What the status bar says of a skipped autosave goes once the file is saved (with Overwrite, or
// under another name) or another map is open: it would name a file no longer at stake.
TEST_F(ChangedOnDiskTest, TheAutosaveNoteGoesOnceTheFileIsSavedOrAnotherMapOpens)
{
    QMainWindow frame;
    host.mainWindow = &frame;
    const struct {
        const char* what;
        std::function<void()> then;
    } cases[] = {
        {"saved with Overwrite",
         [this] {
             Answer(MessageAnswer::Yes);
             EXPECT_TRUE(files->OnFileSave());
         }},
        {"saved under another name",
         [this] {
             Choose(PathOf("other.bnp"));
             EXPECT_TRUE(files->OnFileSaveAs());
         }},
        {"another map opened",
         [this] {
             Answer(MessageAnswer::No); // its changes are not kept
             EXPECT_TRUE(files->OpenDocument(bn::com::utf8ToUtf16(PathOf("theirs.bnp"))));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(PathOf("plan.bnp"), mine);
        std::filesystem::remove(PathOf("other.bnp"));
        OpenPlan(false);
        AddTopic(u"Added");
        TheyReplacePlan(theirs);
        files->OnAutosaveTimer();
        ASSERT_TRUE(frame.statusBar()->currentMessage().startsWith(QStringLiteral("sAutosaveSkipped")));
        c.then();
        EXPECT_EQ(QString(), frame.statusBar()->currentMessage());
    }
}

// Closing with changes, Yes, and Cancel in the question: the map stays open with its changes.
TEST_F(ChangedOnDiskTest, TheSavePromptStopsWhenTheQuestionIsCancelled)
{
    OpenPlan(false);
    AddTopic(u"Added");
    TheyReplacePlan(theirs);
    Answer(MessageAnswer::Yes);
    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(files->PromptSaveChanges());
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(1u, Asked());
    EXPECT_EQ(theirs, readFile(PathOf("plan.bnp")));
    EXPECT_EQ((std::vector<std::string>{"Mine", "Added"}), RootNames());
    EXPECT_TRUE(Modified());
}

// Autosave asks nothing while the user works: it leaves the changed file alone and says so in the
// status bar; Save then asks. An unchanged file is saved as before.
TEST_F(ChangedOnDiskTest, AutosaveLeavesAChangedFileAndSaysSoInTheStatusBar)
{
    QMainWindow frame;
    host.mainWindow = &frame;
    OpenPlan(false);
    AddTopic(u"Added");
    files->OnAutosaveTimer();
    EXPECT_FALSE(Modified()) << "saved";
    AddTopic(u"Later");
    TheyReplacePlan(theirs);
    files->OnAutosaveTimer();
    EXPECT_EQ(theirs, readFile(PathOf("plan.bnp")));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(frame.statusBar()->currentMessage().startsWith(QStringLiteral("sAutosaveSkipped")))
        << frame.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(Modified());
    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(files->OnFileSave());
    EXPECT_EQ(1u, Asked());
    EXPECT_EQ(theirs, readFile(PathOf("plan.bnp")));
}

} // namespace
} // namespace bn::test
