// A script keeps the program in step with MindManager: this test is that script, a client of both
// local servers that hands the program MindManager's application and then only watches the map in
// MindManager, serving nothing meanwhile. The program runs with its real window on an X display of
// the test's own, and the user's keys reach it through the display. Every edit made by keys is in
// MindManager at once, with no further input; one made just before the script disconnects the
// program is kept. MindManager killed, the script's Quit or Disconnect while the program's box says
// so still answers. Skipped without Xvfb and xdotool.
#include "Addapters/mmcommon/MmKeptBranchMap.h"
#include "Addapters/mmcommon/MmTestReads.h"
#include "common/RegistrySwitch.h"
#include "platform/com/Activation.h"
#include "platform/com/rpc/LocalServer.h"
#include "support/TempRegistry.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

namespace bn::test
{
namespace
{

struct Mm6Script {
    using Application = IMm6Application;
    using Document = IMm6Document;
    using Topic = IMm6Topic;
    static const CLSID& Editor() { return CLSID_Mm6Application; }
    static constexpr const char16_t* hostId = u"MindManager.Application.6";
    static constexpr const char* adapter = "BNMM6Adapter.so";
};

struct Mm5Script {
    using Application = IMm5Application;
    using Document = IMm5Document;
    using Topic = IMm5Topic;
    static const CLSID& Editor() { return CLSID_Mm5Application; }
    static constexpr const char16_t* hostId = u"MindManager.Application.5";
    static constexpr const char* adapter = "BNMMAdapter.so";
};

template <class Version> class MmScriptedWindow : public RegistryTest
{
  protected:
    using Topic = typename Version::Topic;

    static void SetUpTestSuite() { becomeSubreaper(); }
    void SetUp() override
    {
        // The program's real window, on the test's display.
        if (const std::string why = x.start(makeTempDir("display")); !why.empty()) {
            if (x.missing()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        for (const char* program : {"Brennic", "bnmindmanager"}) {
            const ProcessRun run = runProgram(program, {"-RegServer"});
            ASSERT_EQ(0, run.status) << program << ": " << run.err;
        }
        for (const std::string component : {"BNXmlAdapter.so", Version::adapter}) {
            const ProcessRun run = runProgram("bnregsvr", {binDir() + "/" + component});
            ASSERT_EQ(0, run.status) << run.err;
        }
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
        Start();
    }
    // MindManager with a map of three topics, and the program it connects in step with it.
    void Start()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(Version::Editor(), nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(typename Version::Application),
                                         reinterpret_cast<void**>(&editor.p)));
        CComPtr<IMmDocuments> documents;
        ASSERT_EQ(S_OK, editor->get_Documents(VARIANT_FALSE, &documents));
        ASSERT_NO_FATAL_FAILURE(MakeMap(documents));
        central = Central(map);

        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                         reinterpret_cast<void**>(&program.p)));
        programPid = com::rpc::serverProcessId(program);
        VARIANT none;
        VariantInit(&none);
        // Returns once the program's choice of one map or several has counted down.
        ASSERT_EQ(S_OK, program->Connect(editor, CComBSTR(Version::hostId), 0, none));
        ASSERT_EQ(S_OK, program->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(&data.p)));
        // The program's window takes the keys.
        std::string window;
        ASSERT_TRUE(waitFor([&] {
            const std::string found = x.xdotool({"search", "--onlyvisible", "--pid", std::to_string(programPid),
                                                 "--name", "Brennic"});
            window = found.substr(0, found.find('\n'));
            return !window.empty();
        })) << "the program shows no window";
        x.xdotool({"windowfocus", "--sync", window});
    }
    // The map MindManager holds when it connects the program: "Map" with the topics A, B and C.
    virtual void MakeMap(IMmDocuments* documents)
    {
        CComPtr<IDispatch> added;
        ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
        ASSERT_EQ(S_OK, added->QueryInterface(BN_UUIDOF(typename Version::Document), reinterpret_cast<void**>(&map.p)));
        ASSERT_EQ(S_OK, Central(map)->put_Text(CComBSTR(u"Map")));
        for (const char16_t* name : {u"A", u"B", u"C"}) AddSub(Central(map), name);
    }
    // Both programs of the last start let go of, and both started again.
    void StartAgain()
    {
        data = nullptr;
        program = nullptr;
        central = nullptr;
        map = nullptr;
        editor = nullptr;
        Start();
    }
    void TearDown() override
    {
        data = nullptr;
        program = nullptr;
        central = nullptr;
        map = nullptr;
        if (editor) editor->Quit();
        editor = nullptr;
        killAndReapChildren();
    }

    // Selects the program's topic named `name` (an automation call of the script), then leaves
    // the program to the keys.
    void Show(const char* name)
    {
        CComPtr<ITaskTree> tree;
        CComPtr<ITaskList> roots;
        CComPtr<ITask> root;
        ASSERT_EQ(S_OK, data->get_TaskTree(&tree));
        ASSERT_EQ(S_OK, tree->get_RootTasks(&roots));
        ASSERT_EQ(S_OK, roots->get_Tasks(0, &root));
        std::function<LONG(ITask*)> find = [&](ITask* task) -> LONG {
            if (NameOf(task) == name) return IdOf(task);
            for (LONG i = 0; i < ChildCount(task); ++i)
                if (const LONG id = find(Child(task, i))) return id;
            return 0;
        };
        const LONG id = find(root);
        ASSERT_NE(0, id) << name;
        ASSERT_EQ(S_OK, data->ShowTask(id));
    }
    // Keys through the display, as the user presses them ("F2", "ctrl+a", "alt+shift+Down").
    void Press(std::initializer_list<const char*> keys)
    {
        std::vector<std::string> args{"key", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        x.xdotool(args);
    }
    void Type(const std::string& text) { x.xdotool({"type", "--delay", "10", text}); }
    // Whether MindManager's map comes to hold what `holds` checks while the program gets no further
    // input and no call; a few seconds, as two processes and the display share a busy machine.
    template <class Check> bool MapHoldsAtOnce(Check holds) { return waitFor(holds, std::chrono::seconds(5)); }

    XvfbServer x;
    CComPtr<typename Version::Application> editor;
    CComPtr<typename Version::Document> map;
    CComPtr<Topic> central;
    CComPtr<IBNApplication> program;
    CComPtr<IDocumentData> data;
    pid_t programPid = 0;
};

using Versions = ::testing::Types<Mm5Script, Mm6Script>;
TYPED_TEST_SUITE(MmScriptedWindow, Versions);

template <class P> std::string NoteOf(const P& topic)
{
    CComPtr<IMmNotes> notes;
    CComBSTR text;
    if (Raw(topic) && SUCCEEDED(Raw(topic)->get_Notes(&notes)) && notes) notes->get_Text(&text);
    return text.toUtf8();
}

// F2, Insert, the four moves and a note typed in the notes pane, each in MindManager before the
// next key, with nothing else asked of the program.
TYPED_TEST(MmScriptedWindow, EditsByKeysAreInMindManagerAtOnce)
{
    auto& central = this->central;
    this->Show("A");
    this->Press({"F2", "ctrl+a"});
    this->Type("A keyed");
    this->Press({"Return"});
    EXPECT_TRUE(this->MapHoldsAtOnce([&] { return TextOf(Sub(central, 1)) == "A keyed"; })) << TextOf(Sub(central, 1));

    this->Press({"Insert"}); // a new subtopic, its caption open for typing
    EXPECT_TRUE(this->MapHoldsAtOnce([&] { return SubCount(Sub(central, 1)) == 1; })) << "the new subtopic";
    this->Type("New");
    this->Press({"Return"});
    ASSERT_TRUE(this->MapHoldsAtOnce([&] { return TextOf(Sub(Sub(central, 1), 1)) == "New"; }))
        << TextOf(Sub(Sub(central, 1), 1));

    using Order = std::vector<std::string>;
    const std::pair<const char*, Order> moves[] = {
        {"alt+shift+Left", {"A keyed", "New", "B", "C"}},
        {"alt+shift+Up", {"New", "A keyed", "B", "C"}},
        {"alt+shift+Down", {"A keyed", "New", "B", "C"}},
        {"alt+shift+Right", {"A keyed", "B", "C"}},
    };
    for (const auto& move : moves) {
        const char* keys = move.first;
        const Order& order = move.second;
        this->Press({keys});
        EXPECT_TRUE(this->MapHoldsAtOnce([&] { return SubTexts(central) == order; }))
            << keys << ": " << ::testing::PrintToString(SubTexts(central));
    }
    EXPECT_EQ(Order{"New"}, SubTexts(Sub(central, 1))) << "indented under A keyed again";

    this->Press({"F6"}); // to the notes of the current topic, New
    this->Type("Typed note");
    EXPECT_TRUE(this->MapHoldsAtOnce([&] { return NoteOf(Sub(Sub(central, 1), 1)) == "Typed note"; }))
        << NoteOf(Sub(Sub(central, 1), 1));
}

// A caption still in its edit box when the script disconnects the program (after a note typed
// before it): both are in MindManager when Disconnect has returned.
TYPED_TEST(MmScriptedWindow, EditsTypedJustBeforeDisconnectAreKept)
{
    auto& central = this->central;
    this->Show("C");
    this->Press({"F6"});
    this->Type("C note");
    this->Press({"F6", "F2", "ctrl+a"}); // back to the tree, and its caption
    this->Type("C typed");
    // Typed keys reach the program through the display, the script's call through its channel:
    // the call must not overtake the keys.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const pid_t pid = this->programPid;
    EXPECT_EQ(S_OK, this->program->Disconnect());
    EXPECT_EQ("C typed", TextOf(Sub(central, 3)));
    EXPECT_EQ("C note", NoteOf(Sub(central, 3)));
    this->data = nullptr;
    this->program = nullptr;
    EXPECT_TRUE(waitForExit(pid)) << "Disconnect ends the program";
}

// The program in step with a map MindManager read from a file whose topics hold what the program does
// not (MmKeptBranchMap.h).
template <class Version> class MmScriptedKeptWindow : public MmScriptedWindow<Version>
{
  protected:
    void MakeMap(IMmDocuments* documents) override
    {
        using namespace bn::standins::mm::testing;
        dir = makeTempDir("keptscript");
        ASSERT_TRUE(writeZip(dir + "/plan.mmap", kept::Archive(pictureFile("PNG", 6, 4, Qt::green))));
        CComPtr<IDispatch> opened;
        ASSERT_EQ(S_OK, documents->Open(CComBSTR(bn::com::utf8ToUtf16(dir + "/plan.mmap")), CComBSTR(u""),
                                        VARIANT_FALSE, &opened));
        this->map = mmobj::As<typename Version::Document>(opened);
        ASSERT_TRUE(this->map);
    }
    // MindManager saves the map; read element by element (MmKeptBranchMap.h).
    std::string Saved(const std::string& name, const std::string& only = {}, const std::string& leaveOut = {})
    {
        EXPECT_EQ(S_OK, this->map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(dir + "/" + name)), 0));
        return kept::Elements(dir + "/" + name, only, leaveOut);
    }
    // Whether MindManager's topic `parent` comes to hold (or no longer to hold) `topic` at once.
    bool Below(const char* parent, const char* topic, bool held = true)
    {
        return this->MapHoldsAtOnce([&] {
            const std::vector<std::string> below = SubTexts(TopicNamed(this->central, parent));
            return (std::find(below.begin(), below.end(), topic) != below.end()) == held;
        });
    }
    CComPtr<typename Version::Topic> TopicNamed(const CComPtr<typename Version::Topic>& top, const std::string& caption)
    {
        if (!top || TextOf(top) == caption) return top;
        for (LONG i = 1; i <= SubCount(top); ++i)
            if (auto found = TopicNamed(Sub(top, i), caption)) return found;
        return nullptr;
    }

    std::string dir;
};

TYPED_TEST_SUITE(MmScriptedKeptWindow, Versions);

// MindManager in a process of its own, the program's window taking the keys: the branch Keep deleted by
// the Delete key and brought back by Ctrl+Z, and the topic Doc moved by Ctrl+X and Ctrl+V, are in the map
// MindManager saves as they were, attachments, note picture, the notes' formatting and link, collapsed
// marks, offsets and view data included.
TYPED_TEST(MmScriptedKeptWindow, ABranchDeletedAndUndoneAndATopicCutAndPastedComeBackWhole)
{
    const std::string before = this->Saved("before.mmap");
    const std::string doc = kept::Elements(this->dir + "/before.mmap", "Doc");
    ASSERT_NE(std::string::npos, doc.find("FileName=report.txt")) << doc;

    this->Show("Keep");
    this->Press({"Delete"});
    ASSERT_TRUE(this->Below("Plan", "Keep", false));
    this->Press({"ctrl+z"});
    ASSERT_TRUE(this->Below("Plan", "Keep"));
    EXPECT_EQ(before, this->Saved("undone.mmap"));

    this->Show("Doc");
    this->Press({"ctrl+x"});
    ASSERT_TRUE(this->Below("Keep", "Doc", false));
    this->Show("Other");
    this->Press({"ctrl+v"});
    ASSERT_TRUE(this->Below("Other", "Doc"));
    EXPECT_EQ(doc, this->Saved("pasted.mmap", "Doc"));
    EXPECT_EQ(kept::Elements(this->dir + "/before.mmap", {}, "Doc"),
              kept::Elements(this->dir + "/pasted.mmap", {}, "Doc"));
}

// MindManager killed while the program is in step with it: the program says so in a box. The
// script's Quit or Disconnect, called while that box is still open, answers S_OK, and the program
// ends.
TYPED_TEST(MmScriptedWindow, QuitOrDisconnectWhileTheGoneBoxIsOpenAnswers)
{
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "Quit" : "Disconnect");
        if (!quit) this->StartAgain();
        ::kill(com::rpc::serverProcessId(this->editor), SIGKILL);
        ASSERT_TRUE(waitFor([&] { return !this->x.shownWindow("Brennic Pro").empty(); })) << "the box is shown";
        const pid_t pid = this->programPid;
        // The map, the program's own now, is to be saved or not: the user answers No.
        std::thread user([&] {
            const auto boxes = [&] {
                const std::string found = this->x.xdotool({"search", "--onlyvisible", "--name", "^Brennic Pro$"});
                return std::count(found.begin(), found.end(), '\n');
            };
            if (waitFor([&] { return boxes() == 2; })) this->Press({"alt+n"});
        });
        EXPECT_EQ(S_OK, quit ? this->program->Quit() : this->program->Disconnect());
        user.join();
        this->data = nullptr;
        this->program = nullptr;
        EXPECT_TRUE(waitForExit(pid)) << "the program ends";
    }
}

} // namespace
} // namespace bn::test
