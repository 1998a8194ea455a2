// The program's window kept in step with the stand-in's model of either version (in this process) by
// the real adapter component, as MindManager connects it: edits made by keys in the tree and through
// the program's automation reach the map at once, and the map's relationships survive them; pictures
// in a topic's notes show in the notes pane and survive edits made there. And with the stand-in
// program in a process of its own, killed amid an import or a burst of its edits: the window says so
// once, leaves the step and keeps a map that saves, as the map MindManager held where it had a file.
// And the program started by the user, with the stand-in program behind its ".mmap" files: any run of
// Save As and Open holds the map asked for.
#include "Brennic/MapWindowFixture.h"

#include "Addapters/mm5/Mm5Traits.h"
#include "Addapters/mm6/Mm6Traits.h"
#include "Addapters/mmcommon/CopiesFolderBlocked.h"
#include "Addapters/mmcommon/KeptBranches.h"
#include "Addapters/mmcommon/LeftOutMap.h"
#include "Addapters/mmcommon/MapKept.h"
#include "Addapters/mmcommon/MmEventWatch.h"
#include "Addapters/mmcommon/MmKeptBranchMap.h"
#include "Addapters/mmcommon/MmTestReads.h"
#include "Addapters/mmcommon/RealMaps.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/WindowDialogs.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/treeview/CTreeExtendedWnd.h"
#include "common/MmOid.h"
#include "common/RegistrySwitch.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Guid.h"
#include "platform/win/ProcessFigures.h"
#include "platform/registry/Key.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/DockBar.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/NoteFormatFixtures.h"
#include "standins/mindmanager/NotePictureFixtures.h"
#include "support/ListMarkersOf.h"
#include "support/SaveDialogAnswer.h"
#include "support/ZipSizeForge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <fstream>
#include <deque>
#include <filesystem>
#include <functional>

namespace bn::test
{
namespace
{

// Each version's interfaces and host id as its adapter's traits give them; the component by name.
struct Mm6Window : Mm6Traits {
    static constexpr const char* component = "BNMM6Adapter";
};

struct Mm5Window : Mm5Traits {
    static constexpr const char* component = "BNMMAdapter";
};

// A progress window that shows nothing and lets the test act at each step; it lets events pass as
// the program's own does when it paints.
class SteppedProgress final : public IProgressWindow
{
  public:
    explicit SteppedProgress(std::function<void()> onStep) : m_onStep(std::move(onStep)) {}
    bool HasWindow() const override { return true; }
    void Create() override {}
    void Show() override {}
    void Hide() override {}
    void Start(LONG) override {}
    void Step() override
    {
        if (m_onStep) m_onStep();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    void AllowCancel(bool) override {}
    bool Cancelled() const override { return false; }

  private:
    std::function<void()> m_onStep;
};

// The document-mode dialog as the user answers it: one map, or one root topic per map.
class DocumentModeChoice final : public IApplicationDialogs
{
  public:
    explicit DocumentModeChoice(bool single, std::function<void()> onStep = {})
        : m_single(single), m_onStep(std::move(onStep))
    {
    }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override
    {
        return std::make_unique<SteppedProgress>(m_onStep);
    }
    bool RunDocumentStyleDialog() override { return StoreDocumentModeChoice(m_single); }
    void ShowErrorMessage(std::u16string_view, std::u16string_view) override {}
    void TranslateChildControls(LONG) override {}

  private:
    bool m_single;
    std::function<void()> m_onStep;
};

template <class Version> class MmWindow : public MapWindowTest
{
  protected:
    using Document = typename Version::Document;
    using Topic = typename Version::Topic;

    void SetUp() override
    {
        MapWindowTest::SetUp();
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
        createDiscoveryKeys();
        for (const std::string component : {"BNXmlAdapter", Version::component}) {
            const ProcessRun registered = runProgram("bnregsvr", {binDir() + "/" + component + ".so"});
            ASSERT_EQ(registered.status, 0) << registered.err;
        }
        previousDrawings = ModelHook<INoteDrawingFactory>::Install(nullptr);
        InstallDrawDocFactory();
        g_pParams->EnableAutosave = 0;
        model = mm::MmModel::create(Version::number, &mmHost);
        ASSERT_EQ(S_OK, mm::createApplication(model, BN_UUIDOF(typename Version::Application),
                                              reinterpret_cast<void**>(&mmApp)));
        ASSERT_EQ(S_OK, mmApp->get_Documents(VARIANT_FALSE, &documents));
    }
    void TearDown() override
    {
        MapWindowTest::TearDown();
        program = nullptr;
        documents = nullptr;
        mmApp = nullptr;
        model->setHost(nullptr);
        model.reset();
    }

    CComPtr<Document> AddMap(const char16_t* text) { return AddMapTo<Document>(documents, text); }
    // MindManager as the adapter starts it: the stand-in program, a process of its own per creation.
    static void ServeMindManagerByItsProgram()
    {
        reg::Key key;
        ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" +
                                                                   bn::com::guidToString(Version::applicationClass) +
                                                                   u"\\LocalServer32"));
        ASSERT_EQ(ERROR_SUCCESS, key.setString(u"", bn::com::utf8ToUtf16(binDir() + "/bnmindmanager")));
    }
    // MindManager connects the program to keep its maps in step, as the add-in does; `onStep` runs
    // at each step of the import's progress. The result of the program's Connect.
    HRESULT Connect(bool oneMap, std::function<void()> onStep = {})
    {
        DocumentModeChoice choice(oneMap, std::move(onStep));
        ScopedModelHook<IApplicationDialogs> dialogs(&choice);
        ScopedModelHook<IApplicationHost> windowHost(&theApp);
        if (const HRESULT hr = bn::com::createObject(&program); FAILED(hr)) return hr;
        return program->Connect(mmApp, CComBSTR(Version::hostId), 0, bn::com::CComVariant());
    }
    void ConnectProgram(bool oneMap)
    {
        ASSERT_EQ(S_OK, Connect(oneMap));
        ShowWindow();
    }
    void ShowWindow()
    {
        ASSERT_NE(theApp.GetMainFrame(), nullptr);
        theApp.GetMainFrame()->resize(1000, 700);
        theApp.GetMainFrame()->show();
        tree = theApp.GetMainFrame()->GetView()->GetTreeExtendedCtrl();
        ASSERT_NE(tree, nullptr);
        tree->RefreshTree();
        QApplication::setActiveWindow(theApp.GetMainFrame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(theApp.GetMainFrame()));
    }
    // The map file `path` opened in MindManager and the program connected in step: the map, and in
    // `files` the program's file commands.
    CComPtr<IDispatch> OpenInStep(const std::string& path, CFileCommands*& files)
    {
        CComPtr<IDispatch> opened;
        EXPECT_EQ(S_OK, documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened));
        ConnectProgram(false);
        files = dynamic_cast<CFileCommands*>(theApp.GetMainFrame()->GetFileCommands());
        return opened;
    }
    // The map file `path` written from `archive` and opened in MindManager, the program connected in
    // step and its notes pane built: the map, and in `editor` the pane's editor.
    CComPtr<Document> OpenWithNotesPane(const std::string& path,
                                        const std::vector<bn::standins::mm::testing::ZipItem>& archive,
                                        bn::richtext::RichTextControl*& editor)
    {
        editor = nullptr;
        EXPECT_TRUE(bn::standins::mm::testing::writeZip(path, archive)) << path;
        CComPtr<IDispatch> opened;
        EXPECT_EQ(S_OK, documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened));
        ConnectProgram(false);
        CMainFrame* frame = theApp.GetMainFrame();
        frame->BuildPane(cmd::NotesBar);
        if (auto* notes = dynamic_cast<CTopicNotes*>(frame->findChild<QWidget*>(QStringLiteral("TopicNotes"))))
            editor = notes->Editor()->Control();
        return mmobj::As<Document>(opened);
    }
    CTask* RowNamed(const char* name)
    {
        for (const auto& row : tree->Rows())
            if (NameOf(row.p) == name) return row.p;
        return nullptr;
    }
    QWidget* TreeWindow() { return tree->Window(); }
    // The map file `path` opened in MindManager and the program connected in step: the map.
    CComPtr<Document> OpenInStep(const std::string& path)
    {
        CComPtr<IDispatch> opened;
        EXPECT_EQ(S_OK, documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened));
        ConnectProgram(false);
        return mmobj::As<Document>(opened);
    }
    // The first real map (BN_REAL_MMAP_DIR) whose Document.xml holds `text`, else the first; none
    // without real maps.
    static std::optional<std::string> RealMapHolding(const std::string& text)
    {
        const auto paths = RealMapPaths();
        if (!paths || paths->empty()) return std::nullopt;
        for (const std::string& p : *paths)
            if (DocumentXml(p).find(text) != std::string::npos) return p;
        return paths->front();
    }
    // Selects the topic's row by a click and presses `key` in the tree, as the user does.
    void Press(CTask* task, int key, Qt::KeyboardModifiers modifiers = {})
    {
        Click(task);
        TreeWindow()->setFocus();
        QTest::keyClick(TreeWindow(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents(); // a key's command is posted, as a menu's is
    }
    void RenameByKeys(CTask* task, const char* text)
    {
        Press(task, Qt::Key_F2);
        QPlainTextEdit* edit = static_cast<CTreeExtendedWnd*>(TreeWindow())->CaptionEditBox();
        ASSERT_TRUE(edit && edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The map of MmKeptBranchMap.h open in MindManager; `picture`: the file in Pics' notes (a PNG
    // when empty).
    CComPtr<Document> OpenKeptMap(const std::string& dir, std::string picture = {})
    {
        using namespace bn::standins::mm::testing;
        const std::string path = dir + "/plan.mmap";
        if (picture.empty()) picture = pictureFile("PNG", 6, 4, Qt::green);
        EXPECT_TRUE(writeZip(path, kept::Archive(picture)));
        CComPtr<IDispatch> opened;
        EXPECT_EQ(S_OK, documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened));
        return mmobj::As<Document>(opened);
    }
    // The map saved by MindManager, read element by element (MmKeptBranchMap.h).
    std::string Saved(Document* map, const std::string& file, const std::string& only = {},
                      const std::string& leaveOut = {})
    {
        EXPECT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(file)), 0));
        return kept::Elements(file, only, leaveOut);
    }
    // MindManager's topic of that caption below `top`.
    CComPtr<Topic> TopicNamed(const CComPtr<Topic>& top, const std::string& caption)
    {
        if (TextOf(top) == caption) return top;
        for (LONG i = 1; i <= SubCount(top); ++i)
            if (CComPtr<Topic> found = TopicNamed(Sub(top, i), caption)) return found;
        return nullptr;
    }
    static LONG AttachmentCount(Topic* topic)
    {
        CComPtr<IMmAttachments> attachments;
        LONG count = -1;
        if (topic && SUCCEEDED(topic->get_Attachments(&attachments)) && attachments) attachments->get_Count(&count);
        return count;
    }
    // Attaches a file `path` holding `text` to `topic` in MindManager, as a user there would.
    static void Attach(Topic* topic, const std::string& path, const std::string& text)
    {
        std::ofstream(path) << text;
        CComPtr<IMmAttachments> attachments;
        CComPtr<IMmAttachment> added;
        ASSERT_EQ(S_OK, topic->get_Attachments(&attachments));
        ASSERT_EQ(S_OK, attachments->Add(CComBSTR(bn::com::utf8ToUtf16(path)), &added));
        QCoreApplication::processEvents();
    }

    // The central topic's subtopic at `position` deleted by the key and brought back by Ctrl+Z: the
    // map MindManager saves holds every element it held, and its relationships as they were drawn.
    void UndoBranchDelete(Document* map, LONG position, const std::string& dir)
    {
        const std::string branch = TextOf(Sub(Central(map), position));
        const std::string before = Saved(map, dir + "/before.mmap");
        const auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        const std::vector<std::string> drawn = sorted(kept::Relationships(dir + "/before.mmap"));
        const LONG count = SubCount(Central(map));
        Press(RowNamed(branch.c_str()), Qt::Key_Delete);
        ASSERT_EQ(count - 1, SubCount(Central(map)));
        KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(branch, TextOf(Sub(Central(map), position)));
        EXPECT_EQ(before, Saved(map, dir + "/undone.mmap"));
        EXPECT_EQ(drawn, sorted(kept::Relationships(dir + "/undone.mmap")));
    }

    // Ctrl+X on the row of `topic` and Ctrl+V on that of `target`: MindManager's topic is gone from
    // its place and is `target`'s only subtopic.
    void CutAndPaste(Document* map, const char* topic, const char* target)
    {
        Click(RowNamed(topic));
        KeyToWindow(Qt::Key_X, Qt::ControlModifier);
        ASSERT_EQ(TopicNamed(Central(map), topic), nullptr);
        Click(RowNamed(target));
        KeyToWindow(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(std::vector<std::string>{topic}, SubTexts(TopicNamed(Central(map), target)));
    }

    // The root topic `root` deleted by the key while in step (`cut`: cut by Ctrl+X): its map closes
    // in MindManager; Ctrl+Z (Ctrl+V) opens it again. MindManager's map then holds every element it
    // held before, attachments' bytes and all, and its relationships as they were drawn. The map
    // MindManager then holds.
    std::shared_ptr<mm::MapState> UndoRootDelete(const std::string& dir, const char* root, bool cut = false)
    {
        // Written from MindManager's model: a save would change the map's file and its changes.
        const auto written = [&](const std::string& file) {
            std::string error;
            if (model->maps().size() != 1) return std::string("(no map)");
            EXPECT_TRUE(mm::writeMmap(file, model->maps().front()->doc, error)) << error;
            return kept::Elements(file);
        };
        const auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        const std::string before = written(dir + "/before.mmap");
        const std::vector<std::string> drawn = sorted(kept::Relationships(dir + "/before.mmap"));
        if (cut)
            Press(RowNamed(root), Qt::Key_X, Qt::ControlModifier);
        else
            Press(RowNamed(root), Qt::Key_Delete);
        EXPECT_EQ(RowNamed(root), nullptr);
        EXPECT_TRUE(model->maps().empty()) << "the map closed";
        KeyToWindow(cut ? Qt::Key_V : Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_NE(RowNamed(root), nullptr) << "the program brought it back";
        EXPECT_EQ(before, written(dir + "/undone.mmap"));
        EXPECT_EQ(drawn, sorted(kept::Relationships(dir + "/undone.mmap")));
        return model->maps().size() == 1 ? model->maps().front() : nullptr;
    }
    // The program is in step with `map`: a caption `typed` on the root topic `root` reaches it.
    void ExpectInStep(const mm::MapState& map, const char* root, const char* typed = "Typed")
    {
        RenameByKeys(RowNamed(root), typed);
        EXPECT_EQ(typed, bn::com::utf16ToUtf8(map.doc.central().text)) << "in step with the map";
    }

    HiddenHost mmHost;
    std::shared_ptr<mm::MmModel> model;
    CComPtr<typename Version::Application> mmApp;
    CComPtr<IMmDocuments> documents;
    CComPtr<CApplication> program;
};

using Versions = ::testing::Types<Mm5Window, Mm6Window>;
TYPED_TEST_SUITE(MmWindow, Versions);

// A map in step; F2, a new caption and Enter on one topic, Alt+Shift+Down on another: MindManager
// shows what the program shows at once, and its relationship is still there.
TYPED_TEST(MmWindow, EditsByKeysReachTheMapAtOnceAndKeepItsRelationships)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    AddSub(Central(map), u"B");
    auto c = AddSub(Central(map), u"C");
    Relate(a.p, c.p, u"");
    this->ConnectProgram(false);
    ASSERT_NE(this->RowNamed("C"), nullptr);

    this->RenameByKeys(this->RowNamed("C"), "Sea");
    ASSERT_NE(this->RowNamed("Sea"), nullptr) << "the program shows the new caption";
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Sea"}), SubTexts(Central(map)));

    this->Press(this->RowNamed("A"), Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ((std::vector<std::string>{"B", "A", "Sea"}), ChildNames(this->RowNamed("Map")));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "Sea"}), SubTexts(Central(map)));
    EXPECT_EQ(std::vector<std::string>{"A->Sea:"}, RelationshipsOf(*this->model->maps().front()));
}

// A caption and a note set through the program's automation (the task tree its automation object
// hands out) reach the map, for the topic in the window's hands as for any other.
TYPED_TEST(MmWindow, ACaptionAndANoteSetThroughTheAutomationReachTheMap)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    auto b = AddSub(Central(map), u"B");
    this->ConnectProgram(false);
    CComPtr<ITaskTree> tasks;
    ASSERT_EQ(S_OK, this->program->get_TaskTree(&tasks));
    for (const auto& [name, topic] : {std::pair{"A", a}, std::pair{"B", b}}) {
        SCOPED_TRACE(name);
        CTask* task = this->RowNamed(name);
        ASSERT_NE(task, nullptr);
        if (std::string(name) == "A") this->Click(task); // the current topic
        CComPtr<ITask> automated;
        ASSERT_EQ(S_OK, tasks->GetTask(IdOf(task), &automated));
        CComPtr<ITaskNote> note;
        ASSERT_EQ(S_OK, automated->get_Note(&note));
        const std::u16string rtf = u"{\\rtf1 the note of " + bn::com::utf8ToUtf16(name) + u"}";
        ASSERT_EQ(S_OK, note->put_Notes(CComBSTR(rtf)));
        QCoreApplication::processEvents();
        ASSERT_EQ(S_OK, automated->put_Name(CComBSTR(bn::com::utf8ToUtf16(std::string(name) + " set"))));
        QCoreApplication::processEvents();
        EXPECT_EQ(bn::com::utf16ToUtf8(rtf), NotesRtfOf(topic)) << "the note";
    }
    EXPECT_EQ((std::vector<std::string>{"A set", "B set"}), SubTexts(Central(map)));
}

// Three maps in step; a topic of the second renamed in MindManager while the program's priority for
// it is written there (its events off meanwhile), or just before with its event lost: MindManager
// keeps its caption and takes the priority, the program shows both.
TYPED_TEST(MmWindow, EditsOnBothSidesOfATopicInTheSecondOfThreeMapsReachBothSides)
{
    this->AddMap(u"First");
    auto second = this->AddMap(u"Second");
    auto x = AddSub(Central(second), u"X");
    auto y = AddSub(Central(second), u"Y");
    this->AddMap(u"Third");
    this->ConnectProgram(false);
    CComPtr<ITaskTree> tasks;
    ASSERT_EQ(S_OK, this->program->get_TaskTree(&tasks));
    mm::MapState& state = *this->model->maps().at(1);
    const struct {
        const char* what;
        CComPtr<typename TestFixture::Topic> topic;
        const char *caption, *renamed;
        bool whileWritten;
    } cases[] = {
        {"renamed while the priority is written", x, "X", "X renamed", true},
        {"renamed with its event lost", y, "Y", "Y renamed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string guid = GuidOf(c.topic), renamed = bn::com::utf8ToUtf16(c.renamed);
        if (c.whileWritten) {
            this->mmHost.onTopicChanged = [&, armed = true](mm::MapState& map, const std::u16string& changed) mutable {
                if (!armed || changed != guid) return;
                armed = false;
                this->model->renameTopic(map, guid, renamed);
            };
        } else {
            ASSERT_NE(state.topic(guid), nullptr);
            state.topic(guid)->text = renamed;
        }
        CTask* row = this->RowNamed(c.caption);
        ASSERT_NE(row, nullptr);
        CComPtr<ITask> automated;
        ASSERT_EQ(S_OK, tasks->GetTask(IdOf(row), &automated));
        ASSERT_EQ(S_OK, automated->put_Priority(pr3));
        QCoreApplication::processEvents();
        this->mmHost.onTopicChanged = nullptr;

        CComPtr<IMmTask> info;
        LONG priority = 0;
        ASSERT_EQ(S_OK, c.topic->get_Task(&info));
        info->get_Priority(&priority);
        EXPECT_EQ(c.renamed, TextOf(c.topic)) << "MindManager's caption";
        EXPECT_EQ(3, priority) << "the program's priority in MindManager";
        EXPECT_EQ(c.renamed, NameOf(automated)) << "MindManager's caption in the program";
        BNPriority held = prNone;
        automated->get_Priority(&held);
        EXPECT_EQ(pr3, held);
    }
}

// A menu item, the properties pane and a double click in the tree's priority column, each on the
// current topic: MindManager has the change at once, and the map's relationship stays.
TYPED_TEST(MmWindow, EditsByMenuPaneAndMouseReachTheMapAtOnce)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    auto b = AddSub(Central(map), u"B");
    Relate(a.p, b.p, u"");
    this->ConnectProgram(false);
    CMainFrame* frame = this->theApp.GetMainFrame();
    auto mmTask = [](auto& topic) {
        CComPtr<IMmTask> info;
        EXPECT_EQ(S_OK, topic->get_Task(&info));
        return info;
    };

    this->Click(this->RowNamed("A"));
    this->TreeWindow()->setFocus();
    QAction* check = frame->Commands().action(cmd::Check);
    ASSERT_NE(check, nullptr);
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(check)) emit top->menu()->aboutToShow();
    ASSERT_TRUE(check->isEnabled()) << "the Topics menu offers it";
    check->trigger();
    QCoreApplication::processEvents();
    LONG percent = 0;
    mmTask(a)->get_Complete(&percent);
    EXPECT_EQ(100, percent) << "the menu's mark as done";

    // The properties pane, shown from the View menu.
    frame->Bar(cmd::TaskInfoBar)->hide();
    ASSERT_TRUE(frame->Router().execute(cmd::TaskInfoBar));
    auto* pane = static_cast<CTaskInfo*>(frame->Bar(cmd::TaskInfoBar)->buildPane());
    ASSERT_NE(pane, nullptr);
    QComboBox* priority = pane->PriorityCombo();
    ASSERT_EQ(0, priority->currentIndex());
    priority->setFocus();
    QTest::keyClick(priority, Qt::Key_Down);
    QTest::keyClick(priority, Qt::Key_Down);
    QCoreApplication::processEvents();
    LONG mmPriority = 0;
    mmTask(a)->get_Priority(&mmPriority);
    EXPECT_EQ(2, mmPriority) << "the pane's priority";

    CTask* rowB = this->RowNamed("B");
    this->Click(rowB);
    const tagRECT& r = rowB->GetLayout().rowRect;
    const TreeColumn& cell = this->tree->TreeColumns()[CTreeExtendedCtrl::ColumnPriority];
    QWidget* viewport = static_cast<QAbstractScrollArea*>(this->TreeWindow())->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       QPoint(int((cell.left + cell.right) / 2), int((r.top + r.bottom) / 2 - this->tree->ScrollY())));
    QCoreApplication::processEvents();
    mmPriority = 0;
    mmTask(b)->get_Priority(&mmPriority);
    EXPECT_EQ(1, mmPriority) << "a double click in the priority column";

    EXPECT_EQ((std::vector<std::string>{"A", "B"}), SubTexts(Central(map)));
    EXPECT_EQ(std::vector<std::string>{"A->B:"}, RelationshipsOf(*this->model->maps().front()));
}

// Text typed in the notes pane and in the properties pane is in MindManager once the typing
// pauses, with no further input; the typing goes on where it was.
TYPED_TEST(MmWindow, TextTypedInThePanesReachesTheMapWhenTheTypingPauses)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    CMainFrame* frame = this->theApp.GetMainFrame();
    frame->BuildPane(cmd::TaskInfoBar);
    frame->BuildPane(cmd::NotesBar);
    auto* info = dynamic_cast<CTaskInfo*>(frame->findChild<QWidget*>(QStringLiteral("TaskInfo")));
    auto* notes = dynamic_cast<CTopicNotes*>(frame->findChild<QWidget*>(QStringLiteral("TopicNotes")));
    ASSERT_TRUE(info && notes);
    this->Click(this->RowNamed("A"));
    auto mmNote = [&] {
        CComPtr<IMmNotes> note;
        CComBSTR text;
        if (SUCCEEDED(a->get_Notes(&note)) && note) note->get_Text(&text);
        return text.toUtf8();
    };

    QTextEdit* editor = notes->Editor()->Control();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClicks(editor, "first");
    QTest::qWait(1000);
    EXPECT_EQ("first", mmNote());
    QTest::keyClicks(editor, " second");
    QTest::qWait(1000);
    EXPECT_EQ("first second", mmNote());
    EXPECT_EQ(QStringLiteral("first second"), editor->toPlainText());

    QTest::mouseClick(info->ResourcesEdit()->viewport(), Qt::LeftButton);
    QTest::keyClicks(info->ResourcesEdit(), "Alice");
    QTest::qWait(1000);
    CComPtr<IMmTask> task;
    CComBSTR resources;
    ASSERT_EQ(S_OK, a->get_Task(&task));
    task->get_Resources(&resources);
    EXPECT_EQ(u"Alice", resources.view());
}

// A note typed in the notes pane while MindManager's user sets the same topic's note, before the
// typing pauses: both sides end with one note, the one typed last.
TYPED_TEST(MmWindow, ANoteTypedWhileMindManagerSetsItEndsTheSameOnBothSides)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    CMainFrame* frame = this->theApp.GetMainFrame();
    frame->BuildPane(cmd::NotesBar);
    auto* notes = dynamic_cast<CTopicNotes*>(frame->findChild<QWidget*>(QStringLiteral("TopicNotes")));
    ASSERT_TRUE(notes);
    this->Click(this->RowNamed("A"));
    QTextEdit* editor = notes->Editor()->Control();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClicks(editor, "typed");
    CComPtr<IMmNotes> mmNotes;
    ASSERT_EQ(S_OK, a->get_Notes(&mmNotes));
    ASSERT_EQ(S_OK, mmNotes->put_Rtf(CComBSTR(u"{\\rtf1 set in MindManager}")));
    QTest::qWait(1000);

    CComPtr<ITask> task(this->RowNamed("A"));
    ASSERT_TRUE(task);
    CComPtr<ITaskNote> note;
    CComBSTR held;
    ASSERT_EQ(S_OK, task->get_Note(&note));
    note->get_Notes(&held);
    EXPECT_EQ(held.toUtf8(), NotesRtfOf(a)) << "the program's note and MindManager's";
    CComBSTR text;
    mmNotes->get_Text(&text);
    EXPECT_EQ(text.toUtf8(), editor->toPlainText().trimmed().toStdString()) << "the pane shows the note";
}

// A caption still being typed when Ctrl+S saves the map is in the saved map and in MindManager.
TYPED_TEST(MmWindow, ACaptionBeingTypedWhenTheMapIsSavedIsSavedAndInMindManager)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    SaveDialogAnswer answer;
    const std::string path = makeTempDir("typedsave") + "/typed.bnp";
    answer.answer = QString::fromStdString(path);
    bn::ui::FileDialogs* const previous = bn::ui::installFileDialogs(&answer);
    this->Press(this->RowNamed("A"), Qt::Key_F2);
    QPlainTextEdit* edit = static_cast<CTreeExtendedWnd*>(this->TreeWindow())->CaptionEditBox();
    ASSERT_TRUE(edit && edit->isVisible());
    edit->selectAll();
    QTest::keyClicks(edit, "A typed");
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    bn::ui::installFileDialogs(previous);
    EXPECT_EQ(1, answer.asked);
    EXPECT_EQ(std::vector<std::string>{"A typed"}, SubTexts(Central(map)));
    const ProcessRun dump = runProgram("bndoc", {"dump", path});
    EXPECT_NE(std::string::npos, dump.out.find("\"name\": \"A typed\"")) << dump.out << dump.err;
}

// In step, Save (Ctrl+S) and Save As write a copy of the map where the user says, in any type, and
// the program stays in step: a caption typed afterwards is in MindManager, and the title still says so.
TYPED_TEST(MmWindow, SavesWhileInStepWriteACopyAndTheProgramStaysInStep)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    auto* files = dynamic_cast<CFileCommands*>(this->theApp.GetMainFrame()->GetFileCommands());
    ASSERT_NE(files, nullptr);
    const std::string dir = makeTempDir("stepsaves");
    SaveDialogAnswer answer;
    bn::ui::FileDialogs* const previous = bn::ui::installFileDialogs(&answer);
    struct Case {
        const char* file;
        bool byKey;
        const char* caption;
    };
    std::string shown = "A";
    for (const Case& c : {Case{"copy.bnp", true, "B"}, Case{"copy.bn", false, "C"}, Case{"copy.mmap", false, "D"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        answer.answer = QString::fromStdString(path);
        if (c.byKey)
            this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
        else
            EXPECT_TRUE(files->OnFileSaveAs());
        QCoreApplication::processEvents();
        EXPECT_TRUE(std::filesystem::exists(path));
        const QString title = this->theApp.GetMainFrame()->windowTitle();
        EXPECT_TRUE(title.contains(QStringLiteral("Synchronised"))) << title.toStdString();

        this->RenameByKeys(this->RowNamed(shown.c_str()), c.caption);
        EXPECT_EQ(std::vector<std::string>{c.caption}, SubTexts(Central(map))) << "the edit reached MindManager";
        shown = c.caption;
    }
    bn::ui::installFileDialogs(previous);
    const ProcessRun dump = runProgram("bndoc", {"dump", dir + "/copy.bnp"});
    EXPECT_NE(std::string::npos, dump.out.find("\"name\": \"A\"")) << dump.out << dump.err;
}

// In step, Save As ".mmap" writes the map MindManager holds, whatever other adapter for ".mmap" loads
// first (both versions' adapters registered): its relationships, floating topic, collapsed marks and
// offsets kept, and the program still in step.
TYPED_TEST(MmWindow, SaveAsMapWhileInStepWritesMindManagersMapWholeBesideTheOtherVersion)
{
    using namespace bn::standins::mm::testing;
    for (const char* component : {"BNMM6Adapter", "BNMMAdapter"}) {
        const ProcessRun registered = runProgram("bnregsvr", {binDir() + "/" + component + ".so"});
        ASSERT_EQ(registered.status, 0) << registered.err;
    }
    const std::string dir = makeTempDir("stepmmap");
    const std::string path = dir + "/plan.mmap";
    ASSERT_TRUE(writeZip(path, kept::Archive(pictureFile("PNG", 6, 4, Qt::green))));
    const std::string before = DocumentXml(path);
    CFileCommands* files = nullptr;
    const CComPtr<IDispatch> opened = this->OpenInStep(path, files);
    ASSERT_NE(files, nullptr);
    SaveDialogAnswer answer;
    bn::ui::FileDialogs* const previous = bn::ui::installFileDialogs(&answer);
    const std::string copy = dir + "/copy.mmap";
    answer.answer = QString::fromStdString(copy);
    EXPECT_TRUE(files->OnFileSaveAs());
    bn::ui::installFileDialogs(previous);
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    ExpectKept(before, DocumentXml(copy));
    const QString title = this->theApp.GetMainFrame()->windowTitle();
    EXPECT_TRUE(title.contains(QStringLiteral("Synchronised"))) << title.toStdString();
    this->RenameByKeys(this->RowNamed("Other"), "Built");
    EXPECT_EQ((std::vector<std::string>{"Keep", "Built"}),
              SubTexts(Central(mmobj::As<typename TypeParam::Document>(opened))))
        << "the edit reached MindManager";
}

// In step, Save As a BNP document of a map MindManager holds asks first, naming what the file leaves
// out of the map as MindManager holds it now; Cancel writes nothing, OK writes the file, and the
// program stays in step either way.
TYPED_TEST(MmWindow, SaveAsABnpWhileInStepAsksNamingWhatTheFileLeavesOut)
{
    const std::string dir = makeTempDir("stepleftout");
    const std::string path = dir + "/leftout.mmap", copy = dir + "/copy.bnp";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, leftout::Archive()));
    CFileCommands* files = nullptr;
    const CComPtr<IDispatch> opened = this->OpenInStep(path, files);
    ASSERT_NE(files, nullptr);
    SaveDialogAnswer answer;
    bn::ui::FileDialogs* const previous = bn::ui::installFileDialogs(&answer);
    answer.answer = QString::fromStdString(copy);
    this->messages.answer = bn::ui::MessageAnswer::Cancel;
    EXPECT_FALSE(files->OnFileSaveAs());
    EXPECT_FALSE(std::filesystem::exists(copy));
    ASSERT_EQ(1u, this->messages.shown.size());
    // Counted from the map as MindManager holds it: its styles and views are not in its topics' text.
    EXPECT_EQ("Brennic Pro: \"copy.bnp\" cannot keep all that \"leftout.mmap\" holds: 2 relationships, 1 floating "
              "topic (with 1 topic below it, 1 note, 1 link and 1 attachment), 1 topic picture, 2 icons, 1 boundary, "
              "1 collapsed mark and the positions of 1 topic placed by hand would be left out.\n\nSave anyway?",
              this->messages.shown[0]);
    this->messages.shown.clear();
    this->messages.answer = bn::ui::MessageAnswer::Ok;
    EXPECT_TRUE(files->OnFileSaveAs());
    bn::ui::installFileDialogs(previous);
    EXPECT_EQ(1u, this->messages.shown.size());
    EXPECT_TRUE(std::filesystem::exists(copy));
    this->RenameByKeys(this->RowNamed("Build"), "Built");
    EXPECT_EQ((std::vector<std::string>{"Plan", "Built"}),
              SubTexts(Central(mmobj::As<typename TypeParam::Document>(opened))))
        << "the edit reached MindManager";
}

// In step the File menu has no Open and no New, and their keys do nothing either: Ctrl+O asks for
// no map and Ctrl+N empties none; the map stays MindManager's, whose title the window still shows,
// and an edit afterwards reaches it.
TYPED_TEST(MmWindow, OpenAndNewByKeysDoNothingWhileInStep)
{
    struct OpenAnswer final : bn::ui::FileDialogs {
        bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override
        {
            request.fileName = answer;
            ++asked;
            return true;
        }
        bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest&) override { return false; }
        QString answer;
        int asked = 0;
    } answer;
    const std::string other = makeTempDir("stepopen") + "/other.mmap";
    auto otherMap = this->AddMap(u"Other");
    ASSERT_EQ(S_OK, otherMap->SaveAs(CComBSTR(bn::com::utf8ToUtf16(other)), 0));
    ASSERT_EQ(S_OK, otherMap->Close());
    answer.answer = QString::fromStdString(other);
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    bn::ui::FileDialogs* const previous = bn::ui::installFileDialogs(&answer);
    const QString title = this->theApp.GetMainFrame()->windowTitle();
    ASSERT_TRUE(title.contains(QStringLiteral("Synchronised"))) << title.toStdString();

    for (const Qt::Key key : {Qt::Key_O, Qt::Key_N}) {
        this->Click(this->RowNamed("A"));
        this->KeyToWindow(key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    bn::ui::installFileDialogs(previous);
    EXPECT_EQ(0, answer.asked) << "no map was asked for";
    EXPECT_EQ(title, this->theApp.GetMainFrame()->windowTitle());
    EXPECT_EQ(std::vector<std::string>{"A"}, SubTexts(Central(map))) << "MindManager's map is whole";
    ASSERT_NE(this->RowNamed("A"), nullptr) << "the window holds MindManager's map";
    this->RenameByKeys(this->RowNamed("A"), "Edited");
    EXPECT_EQ(std::vector<std::string>{"Edited"}, SubTexts(Central(map))) << "the edit reached MindManager";
}

// A caption still being typed when the user closes the window reaches MindManager before the
// program lets go of the map.
TYPED_TEST(MmWindow, ACaptionBeingTypedWhenTheWindowClosesIsInMindManager)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    this->Press(this->RowNamed("A"), Qt::Key_F2);
    QPlainTextEdit* edit = static_cast<CTreeExtendedWnd*>(this->TreeWindow())->CaptionEditBox();
    ASSERT_TRUE(edit && edit->isVisible());
    edit->selectAll();
    QTest::keyClicks(edit, "A typed");
    this->theApp.GetMainFrame()->close();
    QTRY_COMPARE(this->theApp.GetMainFrame(), nullptr);
    EXPECT_EQ("A typed", TextOf(a));
}

// An edit made in MindManager to the topic in the window's hands reaches the window and goes no
// further: once the program is idle again MindManager has seen no write of the topic but its own.
TYPED_TEST(MmWindow, AnEditInMindManagerIsNotWrittenBackToIt)
{
    using Events = typename TypeParam::Events;
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    AddSub(Central(map), u"B");
    this->ConnectProgram(false);
    ASSERT_NE(this->RowNamed("A"), nullptr);
    this->Click(this->RowNamed("A"));
    QTest::qWait(20);

    int writes = 0;
    MmEventWatch<Events> watch;
    watch.Start(this->mmApp.p, mmEventFlagTopicModified, [&](LONG flag, SHORT phase, IDispatch*, VARIANT*) {
        if (flag == mmEventFlagTopicModified && phase == mmEventPhaseAfter) ++writes;
    });
    ASSERT_EQ(S_OK, a->put_Text(CComBSTR(u"A in MindManager")));
    QTest::qWait(50);
    watch.Stop();

    EXPECT_NE(this->RowNamed("A in MindManager"), nullptr) << "the window shows the edit";
    EXPECT_EQ(1, writes) << "MindManager's own edit, and no write back";
}

// A topic whose notes show a PNG and a JPEG: the notes pane shows both; text typed there and the
// JPEG deleted there reach the map, whose saved file keeps the PNG's element, name and bytes.
TYPED_TEST(MmWindow, PicturesInNotesShowInTheNotesPaneAndOutliveItsEdits)
{
    using namespace bn::standins::mm::testing;
    const std::string png = pictureFile("PNG", 12, 8, Qt::red), jpeg = pictureFile("JPEG", 10, 6, Qt::blue);
    const std::string dir = makeTempDir("notepictures");
    bn::richtext::RichTextControl* editor = nullptr;
    const auto map = this->OpenWithNotesPane(dir + "/album.mmap", notePicturesArchive({png, jpeg}), editor);
    ASSERT_NE(editor, nullptr);
    const auto shown = [&] {
        std::vector<std::string> pictures;
        QTextDocument* document = editor->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                    pictures.push_back(
                        bn::richtext::pictureFileBytes(*document, f.charFormat().toImageFormat()).toStdString());
        return pictures;
    };
    const auto saved = [&](const char* name) {
        const std::string file = dir + "/" + name;
        EXPECT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(file)), 0));
        return file;
    };
    ASSERT_NE(this->RowNamed("Shot"), nullptr);
    this->Click(this->RowNamed("Shot"));
    EXPECT_EQ((std::vector<std::string>{png, jpeg}), shown()) << "the pane shows both pictures";

    // Typed at the end of the first line; another topic chosen.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " and more");
    this->Click(this->RowNamed("Album"));
    const std::string edited = saved("edited.mmap");
    const std::string xml = archiveEntry(edited, "Document.xml").value_or("");
    EXPECT_NE(std::string::npos, xml.find("and more")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<img src=\"mmnotes://0.png\"/>")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<img src=\"mmnotes://1.png\"/>")) << xml;
    EXPECT_EQ(png, archiveEntry(edited, notePictureEntry(0)));
    EXPECT_EQ(jpeg, archiveEntry(edited, notePictureEntry(1)));

    // The JPEG, last in the notes, deleted by keys.
    this->Click(this->RowNamed("Shot"));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(std::vector<std::string>{png}, shown());
    this->Click(this->RowNamed("Album"));
    const std::string removed = saved("removed.mmap");
    const std::string after = archiveEntry(removed, "Document.xml").value_or("");
    EXPECT_EQ(std::string::npos, after.find("mmnotes://1.png")) << after;
    EXPECT_NE(std::string::npos, after.find("<img src=\"mmnotes://0.png\"/>")) << after;
    EXPECT_EQ(std::nullopt, archiveEntry(removed, notePictureEntry(1)));
    EXPECT_EQ(png, archiveEntry(removed, notePictureEntry(0)));
}

// A note that is a named link, and one with lists and a table: " more" typed at the end of the first
// in the notes pane (the caret goes there with Ctrl+End), a word typed into the second; MindManager's
// notes hold the link with its target and name, and the lists and the table.
TYPED_TEST(MmWindow, LinksListsAndTablesInNotesOutliveEditsTypedInTheNotesPane)
{
    using namespace bn::standins::mm::testing;
    const std::string dir = makeTempDir("noteformats");
    bn::richtext::RichTextControl* editor = nullptr;
    const auto map = this->OpenWithNotesPane(dir + "/formats.mmap", noteFormatsArchive(), editor);
    ASSERT_NE(editor, nullptr);
    const auto typeAtTheEnd = [&](const char* topic, const char* text) {
        ASSERT_NE(this->RowNamed(topic), nullptr) << topic;
        this->Click(this->RowNamed(topic));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };

    typeAtTheEnd("Link", " more");
    typeAtTheEnd("Lists", " last");
    this->Click(this->RowNamed("Plan"));
    const std::string saved = dir + "/edited.mmap";
    ASSERT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(saved)), 0));
    const std::string xml = archiveEntry(saved, "Document.xml").value_or("");
    const std::string link = topicNotesHtmlOf(xml, "Link"), lists = topicNotesHtmlOf(xml, "Lists");
    EXPECT_NE(std::string::npos, link.find("<a href=\"" + kNoteLink + "\" name=\"anchor\">")) << link;
    EXPECT_NE(std::string::npos, link.find("Go more</a>")) << link;
    EXPECT_NE(std::string::npos, lists.find("site last")) << lists;
    for (const auto& [part, count] : std::vector<std::pair<std::string, size_t>>{
             {"<ul>", 2}, {"<li>", 6}, {"<ol>", 1}, {"<table ", 1}, {"<tr>", 2}, {"<td", 5}, {"<td colspan=\"2\"", 1}})
        EXPECT_EQ(count, countOf(lists, part)) << part << "\n" << lists;
}

// The notes pane's indent buttons move an item of a numbered list nested in MindManager's notes
// ("1. / 1.1. / 1.2. / 2.", as the program wrote it there) between the list's levels as in a list of
// the program's: Decrease indent on "one-a" shows "1. / 2. / 2.1. / 3.", Increase indent puts it back;
// MindManager's notes then hold one list, numbered as it shows.
TYPED_TEST(MmWindow, TheIndentButtonsMoveAnItemOfANestedListInMindManagersNotesBetweenItsLevels)
{
    using namespace bn::standins::mm::testing;
    const std::string dir = makeTempDir("noteoutline");
    const std::string outline = "<ol><li>one<ol style=\"-qt-list-number-prefix:'1.';\"><li>one-a</li><li>one-b</li></ol></li>"
                                "<li>two</li></ol>";
    bn::richtext::RichTextControl* editor = nullptr;
    const auto map = this->OpenWithNotesPane(dir + "/outline.mmap", notesArchive({{"Outline", outline, "one"}}), editor);
    ASSERT_NE(editor, nullptr);
    auto* notes = this->theApp.GetMainFrame()->template findChild<CRTFEditControl*>(QStringLiteral("CRTFEditControl"));
    ASSERT_NE(notes, nullptr);
    const auto press = [&](unsigned id) {
        for (QAction* action : notes->FormatBar()->actions())
            if (action->data().toUInt() == id) return QTest::mouseClick(notes->FormatBar()->widgetForAction(action), Qt::LeftButton);
        ADD_FAILURE() << "no button " << id;
    };
    const auto markers = [&] { return bn::test::listMarkersOf(*editor->document()); };
    ASSERT_NE(this->RowNamed("Outline"), nullptr);
    this->Click(this->RowNamed("Outline"));
    ASSERT_EQ(QStringList({"1.", "1.1.", "1.2.", "2."}), markers());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      editor->cursorRect(editor->document()->find(QStringLiteral("one-a"))).center());
    ASSERT_EQ(QStringLiteral("one-a"), editor->textCursor().block().text());

    press(CRTFEditControl::ID_INDENT_LESS);
    EXPECT_EQ(QStringList({"1.", "2.", "2.1.", "3."}), markers());
    press(CRTFEditControl::ID_INDENT_MORE);
    EXPECT_EQ(QStringList({"1.", "1.1.", "1.2.", "2."}), markers());
    press(CRTFEditControl::ID_INDENT_LESS);
    this->Click(this->RowNamed("Plan"));
    const std::string saved = dir + "/moved.mmap";
    ASSERT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(saved)), 0));
    const std::string html = topicNotesHtmlOf(archiveEntry(saved, "Document.xml").value_or(""), "Outline");
    EXPECT_NE(std::string::npos,
              html.find("<ol><li>one</li><li>one-a<ol style=\"-qt-list-number-prefix:'2.';\"><li>one-b</li></ol></li>"
                        "<li>two</li></ol>"))
        << html;
}

// A branch and a single topic deleted in the program (the Delete key) and one deleted in MindManager
// through its automation, each brought back by Ctrl+Z: MindManager's saved map holds every element it
// held before, the attachments' and the note picture's bytes, the notes' formatting and link, the
// collapsed marks, offsets and view data; the relationships are there again as they were drawn,
// between the topics that came back, those to and from the floating topic too.
TYPED_TEST(MmWindow, ATopicOrBranchDeletedAndBroughtBackByUndoIsInTheMapAsItWas)
{
    const std::string dir = makeTempDir("keptundo");
    const auto map = this->OpenKeptMap(dir);
    this->ConnectProgram(false);
    const std::string before = this->Saved(map, dir + "/before.mmap");
    ASSERT_NE(std::string::npos, before.find("PlainText=Inner")) << before;
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> drawn = sorted(kept::Relationships(dir + "/before.mmap"));
    ASSERT_EQ(3u, drawn.size());
    ASSERT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                            [](const std::string& r) { return r.find("LineDashStyle=urn:mindjet:Dash") != r.npos; }));
    const std::vector<std::string> links = RelationshipsOf(*this->model->maps().front());
    ASSERT_EQ(std::vector<std::string>{"Doc->Other:needs"}, links);

    struct Case {
        const char* topic;
        bool inMindManager;
    };
    for (const Case& c : {Case{"Keep", false}, Case{"Doc", false}, Case{"Pics", true}}) {
        SCOPED_TRACE(std::string(c.topic) + (c.inMindManager ? " deleted in MindManager" : " deleted by the key"));
        if (c.inMindManager) {
            ASSERT_EQ(S_OK, this->TopicNamed(Central(map), c.topic)->Delete());
            QCoreApplication::processEvents();
        } else {
            ASSERT_NE(this->RowNamed(c.topic), nullptr);
            this->Press(this->RowNamed(c.topic), Qt::Key_Delete);
        }
        ASSERT_EQ(this->RowNamed(c.topic), nullptr);
        ASSERT_EQ(this->TopicNamed(Central(map), c.topic), nullptr);

        this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(this->RowNamed(c.topic), nullptr) << "the program brought it back";
        EXPECT_EQ(before, this->Saved(map, dir + "/" + c.topic + ".mmap"));
        EXPECT_EQ(links, RelationshipsOf(*this->model->maps().front()));
        EXPECT_EQ(drawn, sorted(kept::Relationships(dir + "/" + c.topic + ".mmap")));
    }
}

// Ctrl+X on a topic and Ctrl+V under another: MindManager's topic arrives there with all it held, as a
// move would bring it, its relationships as they were drawn, and the map holds nothing else that is
// new; a copy pasted (Ctrl+C, Ctrl+V) holds what the program holds, without MindManager's attachment.
TYPED_TEST(MmWindow, ATopicCutAndPastedKeepsWhatMindManagerHeld)
{
    const std::string dir = makeTempDir("keptpaste");
    const auto map = this->OpenKeptMap(dir);
    this->ConnectProgram(false);
    const std::string doc = this->Saved(map, dir + "/before.mmap", "Doc");
    const std::string rest = kept::Elements(dir + "/before.mmap", {}, "Doc");
    std::vector<std::string> drawn = kept::Relationships(dir + "/before.mmap", true);
    std::sort(drawn.begin(), drawn.end());
    ASSERT_NE(std::string::npos, doc.find("FileName=report.txt")) << doc;

    ASSERT_NO_FATAL_FAILURE(this->CutAndPaste(map, "Doc", "Other"));
    EXPECT_EQ(doc, this->Saved(map, dir + "/pasted.mmap", "Doc"));
    EXPECT_EQ(rest, kept::Elements(dir + "/pasted.mmap", {}, "Doc"));
    EXPECT_EQ(std::vector<std::string>{"Doc->Other:needs"}, RelationshipsOf(*this->model->maps().front()));
    std::vector<std::string> pasted = kept::Relationships(dir + "/pasted.mmap", true);
    std::sort(pasted.begin(), pasted.end());
    EXPECT_EQ(drawn, pasted);

    this->Click(this->RowNamed("Doc"));
    this->KeyToWindow(Qt::Key_C, Qt::ControlModifier);
    this->Click(this->RowNamed("Keep"));
    this->KeyToWindow(Qt::Key_V, Qt::ControlModifier);
    const auto keep = this->TopicNamed(Central(map), "Keep");
    ASSERT_EQ((std::vector<std::string>{"Pics", "Doc"}), SubTexts(keep));
    EXPECT_EQ(0, TestFixture::AttachmentCount(Sub(keep, 2))) << "a copy holds what the program holds";
    EXPECT_EQ(1, TestFixture::AttachmentCount(this->TopicNamed(this->TopicNamed(Central(map), "Other"), "Doc")));
}

// A floating topic that hangs under a subtopic, not under the central topic, with a relationship from
// a topic of another branch to it: that branch, or the floating topic's, deleted by the key or in
// MindManager and brought back by Ctrl+Z, and cut and pasted under another topic: the relationship is
// there again as it was drawn.
TYPED_TEST(MmWindow, ARelationshipToAFloatingTopicUnderASubtopicComesBackWithItsBranch)
{
    using namespace bn::standins::mm::testing;
    const std::string dir = makeTempDir("keptfloating");
    ASSERT_TRUE(writeZip(dir + "/plan.mmap", kept::FloatingUnderSubtopic()));
    const auto map = this->OpenInStep(dir + "/plan.mmap");
    const std::string before = this->Saved(map, dir + "/before.mmap");
    const std::vector<std::string> drawn = kept::Relationships(dir + "/before.mmap", true);
    ASSERT_EQ(1u, drawn.size());
    ASSERT_NE(std::string::npos, drawn[0].find("OIdRef=@Float")) << drawn[0];
    ASSERT_NE(std::string::npos, drawn[0].find("OIdRef=@Doc")) << drawn[0];

    struct Case {
        const char* topic;
        bool inMindManager;
    };
    for (const Case& c : {Case{"Keep", false}, Case{"Keep", true}, Case{"Holder", false}, Case{"Holder", true}}) {
        SCOPED_TRACE(std::string(c.topic) + (c.inMindManager ? " deleted in MindManager" : " deleted by the key"));
        if (c.inMindManager) {
            ASSERT_EQ(S_OK, this->TopicNamed(Central(map), c.topic)->Delete());
            QCoreApplication::processEvents();
        } else {
            this->Press(this->RowNamed(c.topic), Qt::Key_Delete);
        }
        ASSERT_EQ(this->TopicNamed(Central(map), c.topic), nullptr);
        EXPECT_TRUE(this->model->maps().front()->doc.relationships.empty()) << "the relationship went with it";
        this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(this->RowNamed(c.topic), nullptr) << "the program brought it back";
        const std::string undone = dir + "/undone.mmap";
        EXPECT_EQ(before, this->Saved(map, undone));
        EXPECT_EQ(drawn, kept::Relationships(undone, true));
    }

    ASSERT_NO_FATAL_FAILURE(this->CutAndPaste(map, "Keep", "Holder"));
    this->Saved(map, dir + "/pasted.mmap");
    EXPECT_EQ(drawn, kept::Relationships(dir + "/pasted.mmap", true));
}

// Delete on the root topic while in step closes its map in MindManager; Ctrl+Z opens it again whole
// (its topics, floating topic, relationships, attachments, notes, collapsed marks and offsets): a map
// saved in step from its own file, which holds it: the map is its file again, with no changes.
TYPED_TEST(MmWindow, UndoOfTheRootsDeleteOpensItsSavedMapAgainFromItsFile)
{
    const std::string dir = makeTempDir("keptsavedmap");
    const auto opened = this->OpenKeptMap(dir);
    this->ConnectProgram(false);
    ASSERT_EQ(S_OK, opened->Save());
    QCoreApplication::processEvents();
    ASSERT_FALSE(this->model->maps().front()->modified);
    const auto map = this->UndoRootDelete(dir, "Plan");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::filesystem::absolute(dir + "/plan.mmap").lexically_normal().string(), map->path);
    EXPECT_FALSE(map->readOnly);
    EXPECT_FALSE(map->modified);
    this->ExpectInStep(*map, "Plan");
}

// The same for a map holding changes that are in no file (a caption changed in MindManager): Ctrl+Z
// brings the changes back, and the map still holds changes that are in no file: MindManager asks
// before it drops it and asks where to save it. The root cut by Ctrl+X and pasted by Ctrl+V brings
// the map back whole too.
TYPED_TEST(MmWindow, UndoOfTheRootsDeleteBringsBackAMapsUnsavedChanges)
{
    const std::string dir = makeTempDir("keptchangedmap");
    const auto map = this->OpenKeptMap(dir);
    this->ConnectProgram(false);
    ASSERT_EQ(S_OK, this->TopicNamed(Central(map), "Other")->put_Text(CComBSTR(u"Changed")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(this->model->maps().front()->modified);
    const auto reopened = this->UndoRootDelete(dir, "Plan");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(u"plan.mmap", mm::MmModel::name(*reopened));
    EXPECT_TRUE(reopened->modified) << "MindManager asks before it drops the map";
    EXPECT_TRUE(reopened->readOnly) << "and asks where to save it";
    this->ExpectInStep(*reopened, "Plan");

    const auto pasted = this->UndoRootDelete(dir, "Typed", true);
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(pasted->modified);
    this->ExpectInStep(*pasted, "Typed", "Typed again");
}

// A map never saved, with a relationship, an attachment and a collapsed topic: Ctrl+Z brings it back
// whole, still a map with changes in no file.
TYPED_TEST(MmWindow, UndoOfTheRootsDeleteBringsBackAMapNeverSaved)
{
    const std::string dir = makeTempDir("keptnewmap");
    const auto map = this->AddMap(u"Plan");
    const auto a = AddSub(Central(map), u"A");
    const auto b = AddSub(Central(map), u"B");
    AddSub(a, u"A1");
    Relate(a.p, b.p, u"then");
    TestFixture::Attach(b, dir + "/b.txt", "bee");
    ASSERT_EQ(S_OK, a->put_Collapsed(VARIANT_TRUE));
    this->ConnectProgram(false);
    const auto reopened = this->UndoRootDelete(dir, "Plan");
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->modified);
    EXPECT_TRUE(reopened->readOnly);
    this->ExpectInStep(*reopened, "Plan");
}

// A metafile in a topic's notes, which Qt cannot draw and the program shows as a placeholder, comes
// back with its own bytes: the topic deleted by the key or in MindManager and brought back by Ctrl+Z
// (the whole saved map as before), and cut and pasted under another topic (the topic as before).
TYPED_TEST(MmWindow, AMetafileInNotesComesBackWithItsOwnBytes)
{
    const std::string dir = makeTempDir("keptmetafile");
    const auto map = this->OpenKeptMap(dir, bn::standins::mm::testing::wmfFile(true));
    this->ConnectProgram(false);
    const std::string before = this->Saved(map, dir + "/before.mmap");
    const std::string pics = kept::Elements(dir + "/before.mmap", "Pics");
    for (const bool inMindManager : {false, true}) {
        SCOPED_TRACE(inMindManager ? "deleted in MindManager" : "deleted by the key");
        if (inMindManager) {
            ASSERT_EQ(S_OK, this->TopicNamed(Central(map), "Pics")->Delete());
            QCoreApplication::processEvents();
        } else {
            this->Press(this->RowNamed("Pics"), Qt::Key_Delete);
        }
        ASSERT_EQ(this->TopicNamed(Central(map), "Pics"), nullptr);
        this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(this->RowNamed("Pics"), nullptr) << "the program brought it back";
        EXPECT_EQ(before, this->Saved(map, dir + "/undone.mmap"));
    }
    ASSERT_NO_FATAL_FAILURE(this->CutAndPaste(map, "Pics", "Other"));
    EXPECT_EQ(pics, this->Saved(map, dir + "/pasted.mmap", "Pics"));
}

// A branch of 600 topics under one parent deleted by the key and brought back by Ctrl+Z: the
// program's progress window steps once a topic while it comes back, and MindManager's saved map holds
// the branch as it was, its topics in their order.
TYPED_TEST(MmWindow, ALargeBranchComesBackByUndoWithProgress)
{
    const std::string dir = makeTempDir("keptlarge");
    auto map = this->AddMap(u"Map");
    const auto big = AddSub(Central(map), u"Big");
    AddSub(Central(map), u"After");
    constexpr int kTopics = 600;
    for (int i = 0; i < kTopics; ++i)
        AddSub(big, (u"Topic " + bn::com::utf8ToUtf16(std::to_string(i))).c_str());
    int steps = 0;
    ASSERT_EQ(S_OK, this->Connect(false, [&steps] { ++steps; }));
    this->ShowWindow();
    const std::string before = this->Saved(map, dir + "/before.mmap");

    this->Press(this->RowNamed("Big"), Qt::Key_Delete);
    ASSERT_EQ(std::vector<std::string>{"After"}, SubTexts(Central(map)));
    steps = 0;
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ((std::vector<std::string>{"Big", "After"}), SubTexts(Central(map)));
    EXPECT_GE(steps, kTopics) << "the progress stepped as the topics came back";
    EXPECT_EQ(before, this->Saved(map, dir + "/undone.mmap"));
}

// A link from one topic to another of the map (by its GUID, or by its OId) follows the topic when
// the topic is deleted by the key and brought back by Ctrl+Z with a new GUID: in MindManager and in
// the program's topic alike.
TYPED_TEST(MmWindow, ALinkToATopicBroughtBackNamesItsNewGuid)
{
    auto map = this->AddMap(u"Map");
    const auto a = AddSub(Central(map), u"A");
    AddSub(a, u"A1");
    const auto b = AddSub(Central(map), u"B");
    const auto c = AddSub(Central(map), u"C");
    const std::u16string old = GuidOf(a);
    CComPtr<IMmHyperlink> link;
    ASSERT_EQ(S_OK, b->AddHyperlink(CComBSTR(u"mj-map:///#oid=" + old), &link));
    link = nullptr;
    ASSERT_EQ(S_OK, c->AddHyperlink(CComBSTR(u"#" + bn::com::utf8ToUtf16(OidFromGuid(old))), &link));
    this->ConnectProgram(false);

    this->Press(this->RowNamed("A"), Qt::Key_Delete);
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ((std::vector<std::string>{"A", "B", "C"}), SubTexts(Central(map)));
    const std::u16string now = GuidOf(Sub(Central(map), 1));
    ASSERT_NE(old, now);
    for (const auto& [caption, address] : {std::pair{"B", u"mj-map:///#oid=" + now},
                                           std::pair{"C", u"#" + bn::com::utf8ToUtf16(OidFromGuid(now))}}) {
        SCOPED_TRACE(caption);
        CComPtr<IMmHyperlink> shown;
        CComBSTR inMindManager;
        ASSERT_EQ(S_OK, this->TopicNamed(Central(map), caption)->get_Hyperlink(&shown));
        ASSERT_EQ(S_OK, shown->get_Address(&inMindManager));
        EXPECT_EQ(address, std::u16string(inMindManager.view()));
        CComBSTR inProgram, name, arguments;
        ASSERT_EQ(S_OK, this->RowNamed(caption)->GetHyperlink(&inProgram, &name, &arguments));
        EXPECT_EQ(address, std::u16string(inProgram.view()));
    }
}

// A topic the program added, given an attachment in MindManager and deleted in the program; a new
// topic the program adds in its place holds the same values (the fonts stay MindManager's): it is a
// new topic in MindManager too and takes nothing of the deleted one's. Undone, the delete brings that
// topic back with its attachment.
TYPED_TEST(MmWindow, ANewTopicWhereADeletedOneWasTakesNothingOfIt)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", false));
    const std::string dir = makeTempDir("keptnew");
    auto map = this->AddMap(u"Map");
    const auto a = AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    this->Press(this->RowNamed("A"), Qt::Key_Insert);
    ASSERT_EQ(1, SubCount(a));
    TestFixture::Attach(Sub(a, 1), dir + "/notes.txt", "notes");
    const std::string before = this->Saved(map, dir + "/before.mmap");
    const std::string caption = TextOf(Sub(a, 1));

    this->Press(this->RowNamed(caption.c_str()), Qt::Key_Delete);
    ASSERT_EQ(0, SubCount(a));
    this->Press(this->RowNamed("A"), Qt::Key_Insert);
    ASSERT_EQ(std::vector<std::string>{caption}, SubTexts(a));
    EXPECT_EQ(0, TestFixture::AttachmentCount(Sub(a, 1)));

    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, TestFixture::AttachmentCount(Sub(a, 1)));
    EXPECT_EQ(before, this->Saved(map, dir + "/after.mmap"));
}

// A real map that MindManager wrote (BN_REAL_MMAP_DIR; one with notes when there is one): its first
// branch deleted in the program by the key and brought back by Ctrl+Z: MindManager's saved map holds
// every element it held before.
TYPED_TEST(MmWindow, ARealMapsBranchDeletedAndBroughtBackIsInTheMapAsItWas)
{
    const std::optional<std::string> real = this->RealMapHolding("NotesXhtmlData");
    if (!real) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    const std::string path = *real;
    SCOPED_TRACE(path);
    const std::string dir = makeTempDir("keptreal");
    const auto map = this->OpenInStep(path);
    ASSERT_GE(SubCount(Central(map)), 2);
    this->UndoBranchDelete(map, 1, dir);
}

// A real map that MindManager wrote with relationships (BN_REAL_MMAP_DIR): the branch that holds a
// topic at an end of a relationship (one whose other end is a floating topic where a map has one)
// deleted by the key and brought back by Ctrl+Z: the saved map holds every element it held before,
// its relationships drawn as they were.
TYPED_TEST(MmWindow, ARealMapsRelationshipsComeBackAsDrawnWithTheirBranch)
{
    using Document = typename TestFixture::Document;
    const auto paths = RealMapPaths();
    if (!paths || paths->empty()) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    struct Pick {
        std::string path;
        LONG position = 0; // of the branch below the central topic
        bool floating = false;
    };
    std::optional<Pick> pick;
    for (const std::string& path : *paths) {
        if (bn::standins::mm::testing::archiveEntry(path, "Document.xml").value_or("").find("<ap:Relationship ") ==
            std::string::npos)
            continue;
        CComPtr<IDispatch> opened;
        if (this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened) != S_OK)
            continue;
        const mm::MapState& state = *this->model->maps().back();
        for (const mm::MapRelationship& r : state.doc.relationships) {
            for (const auto& [end, other] : {std::pair{r.topic1, r.topic2}, std::pair{r.topic2, r.topic1}}) {
                const mm::MapTopic* top = state.topic(end);
                if (!top || top == &state.doc.central()) continue;
                while (top && top->parent() != &state.doc.central())
                    top = top->parent();
                const bool floating = !state.topic(other);
                if (top && (!pick || (floating && !pick->floating)))
                    pick = Pick{path, LONG(top->index()) + 1, floating};
            }
        }
        ASSERT_EQ(S_OK, mmobj::As<Document>(opened)->Close());
        if (pick && pick->floating) break;
    }
    if (!pick) GTEST_SKIP() << "no real map holds a relationship between topics";
    SCOPED_TRACE(pick->path);
    const std::string dir = makeTempDir("keptrealrel");
    CComPtr<IDispatch> opened;
    ASSERT_EQ(S_OK,
              this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(pick->path)), CComBSTR(u""), VARIANT_FALSE, &opened));
    this->ConnectProgram(false);
    this->UndoBranchDelete(mmobj::As<Document>(opened), pick->position, dir);
}

// A real map that MindManager wrote (BN_REAL_MMAP_DIR; one with relationships when there is one): its
// root topic deleted in step and brought back by Ctrl+Z: MindManager holds the map as it was.
TYPED_TEST(MmWindow, ARealMapDeletedAtItsRootComesBackWhole)
{
    const std::optional<std::string> real = this->RealMapHolding("<ap:Relationship ");
    if (!real) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    SCOPED_TRACE(*real);
    const auto map = this->OpenInStep(*real);
    ASSERT_NE(map, nullptr);
    const std::string root = TextOf(Central(map));
    ASSERT_NE(this->RowNamed(root.c_str()), nullptr);
    EXPECT_NE(this->UndoRootDelete(makeTempDir("keptrealmap"), root.c_str()), nullptr);
}

// What MindManager holds for topics the program made comes back too: a link made in MindManager to
// a topic the program added, and a topic MindManager added under one the program made, deleted before
// its parent, each brought back by Ctrl+Z (the parent first, then the topic under it).
TYPED_TEST(MmWindow, WhatMindManagerAddedToTopicsMadeHereComesBackByUndo)
{
    const std::string dir = makeTempDir("keptmadehere");
    auto map = this->AddMap(u"Map");
    const auto a = AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    this->Press(this->RowNamed("A"), Qt::Key_Insert);
    ASSERT_EQ(1, SubCount(a));
    const std::string made = TextOf(Sub(a, 1));

    // A link from the topic made here to A, made in MindManager; the topic deleted and brought back.
    Relate(Sub(a, 1).p, a.p, u"made");
    QCoreApplication::processEvents();
    const std::vector<std::string> links = RelationshipsOf(*this->model->maps().front());
    ASSERT_EQ(std::vector<std::string>{made + "->A:made"}, links);
    this->Press(this->RowNamed(made.c_str()), Qt::Key_Delete);
    ASSERT_EQ(0, SubCount(a));
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(1, SubCount(a));
    EXPECT_EQ(links, RelationshipsOf(*this->model->maps().front()));

    // A subtopic added in MindManager, with an attachment, under the topic made here: the subtopic
    // deleted, then its parent; two undos bring both back, the subtopic with its attachment.
    const auto inner = AddSub(Sub(a, 1), u"Inner");
    TestFixture::Attach(inner, dir + "/inner.txt", "inner");
    ASSERT_NE(this->RowNamed("Inner"), nullptr);
    const std::string before = this->Saved(map, dir + "/before.mmap");
    this->Press(this->RowNamed("Inner"), Qt::Key_Delete);
    this->Press(this->RowNamed(made.c_str()), Qt::Key_Delete);
    ASSERT_EQ(0, SubCount(a));
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    this->KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_NE(this->RowNamed("Inner"), nullptr);
    EXPECT_EQ(1, TestFixture::AttachmentCount(this->TopicNamed(Sub(a, 1), "Inner")));
    EXPECT_EQ(before, this->Saved(map, dir + "/after.mmap"));
}

// The window's dialogs in place, as the program's start installs them: what the window tells the
// user is the test's to read.
template <class Version> class MmWindowTold : public MmWindow<Version>
{
  protected:
    void SetUp() override
    {
        MmWindow<Version>::SetUp();
        previousHost = ModelHook<IApplicationHost>::Install(&this->theApp);
        InstallWindowDialogs();
        dir = makeTempDir("keptunsaved");
    }
    void TearDown() override
    {
        MmWindow<Version>::TearDown();
        ModelHook<IApplicationHost>::Install(previousHost);
    }
    // The map of MmKeptBranchMap.h in step, beside a map "Elsewhere" of `others` topics, with a
    // caption changed in MindManager (a change in no file) and a file in the way of the first name
    // its changes would be saved under; Delete on its root topic closes it in MindManager, and
    // nothing is said: Undo may still bring it back.
    void DeleteTheRootOfAChangedMap(int others = 0)
    {
        elsewhere = this->AddMap(u"Elsewhere");
        for (int i = 0; i < others; ++i)
            AddSub(Central(elsewhere), u"Other topic");
        const auto map = this->OpenKeptMap(dir);
        this->ConnectProgram(false);
        ASSERT_EQ(S_OK, this->TopicNamed(Central(map), "Other")->put_Text(CComBSTR(u"Changed")));
        QCoreApplication::processEvents();
        std::ofstream(dir + "/plan (changes not saved).mmap") << "someone's file";
        this->Press(this->RowNamed("Plan"), Qt::Key_Delete);
        ASSERT_EQ(this->RowNamed("Plan"), nullptr);
        ASSERT_EQ(1u, this->model->maps().size()) << "the map closed in MindManager";
        QCoreApplication::processEvents();
        EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    }
    // The map with its changes was saved beside its file, replacing nothing, and the window said
    // where, once.
    void ExpectSavedBesideItsFile()
    {
        const std::string saved = dir + "/plan (changes not saved 2).mmap";
        EXPECT_NE(std::string::npos, DocumentXml(saved).find("PlainText=\"Changed\"")) << saved;
        EXPECT_EQ("someone's file", readFile(dir + "/plan (changes not saved).mmap"));
        ASSERT_EQ(1u, this->messages.shown.size());
        EXPECT_NE(std::string::npos, this->messages.shown[0].find("\"" + saved + "\"")) << this->messages.shown[0];
        EXPECT_NE(std::string::npos, this->messages.shown[0].find("\"plan.mmap\"")) << this->messages.shown[0];
    }

    std::string dir;
    CComPtr<typename Version::Document> elsewhere;
    IApplicationHost* previousHost = nullptr;
};

TYPED_TEST_SUITE(MmWindowTold, Versions);

// A map with changes in no file, closed in MindManager by Delete on its root topic here: Exit takes
// Undo's way back to it, so the map with its changes is saved beside its file first.
TYPED_TEST(MmWindowTold, ExitSavesAMapClosedWithChangesBesideItsFile)
{
    ASSERT_NO_FATAL_FAILURE(this->DeleteTheRootOfAChangedMap());
    this->theApp.OnAppExit();
    EXPECT_EQ(0, RunPostedQuit());
    this->ExpectSavedBesideItsFile();
}

// The same when MindManager's add-in disconnects the program: the client has its answer at once,
// and the program ends once the window has said where the map went.
TYPED_TEST(MmWindowTold, DisconnectSavesAMapClosedWithChangesBesideItsFile)
{
    ASSERT_NO_FATAL_FAILURE(this->DeleteTheRootOfAChangedMap());
    EXPECT_EQ(S_OK, this->program->Disconnect());
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown) << "not inside the client's call";
    EXPECT_EQ(0, RunPostedQuit());
    this->ExpectSavedBesideItsFile();
}

// The same when the delete's undo step falls off the undo list, 21 deletes in another map later:
// the program goes on in step.
TYPED_TEST(MmWindowTold, TheUndoStepFallingOffSavesAMapClosedWithChangesBesideItsFile)
{
    const int deletes = int(KeptBranches::kGroups);
    ASSERT_NO_FATAL_FAILURE(this->DeleteTheRootOfAChangedMap(deletes + 1));
    for (int i = 0; i < deletes - 1; ++i) {
        CTask* root = this->RowNamed("Elsewhere");
        ASSERT_NE(root, nullptr);
        this->Press(static_cast<CTask*>(Child(root, 0).p), Qt::Key_Delete);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown) << "Undo may still bring it back";
    this->Press(static_cast<CTask*>(Child(this->RowNamed("Elsewhere"), 0).p), Qt::Key_Delete);
    QCoreApplication::processEvents();
    this->ExpectSavedBesideItsFile();
    EXPECT_EQ(1, SubCount(Central(this->elsewhere))) << "still in step";
}

// MindManager as the stand-in program in a process of its own, which the test kills. The program's
// services are in place for the whole test, as the program's start installs them.
template <class Version> class MmWindowGone : public MmWindow<Version>
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }
    void SetUp() override
    {
        MmWindow<Version>::SetUp();
        previousHost = ModelHook<IApplicationHost>::Install(&this->theApp);
        InstallWindowDialogs();
        previousFiles = bn::ui::installFileDialogs(&saveAnswer);
        this->ServeMindManagerByItsProgram();
        this->documents = nullptr;
        this->mmApp = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(Version::applicationClass, nullptr, CLSCTX_LOCAL_SERVER,
                                         BN_UUIDOF(typename Version::Application),
                                         reinterpret_cast<void**>(&this->mmApp)));
        ASSERT_EQ(S_OK, this->mmApp->get_Documents(VARIANT_FALSE, &this->documents));
        const std::vector<pid_t> servers = childProcesses();
        ASSERT_EQ(1u, servers.size());
        server = servers[0];
        dir = makeTempDir("mmgone");
    }
    void TearDown() override
    {
        MmWindow<Version>::TearDown();
        bn::ui::installFileDialogs(previousFiles);
        ModelHook<IApplicationHost>::Install(previousHost);
        killAndReapChildren();
    }
    void KillMindManager()
    {
        ::kill(server, SIGKILL);
        EXPECT_TRUE(waitForExit(server));
    }
    static constexpr const char* kMapStays = "Brennic Pro: MindManager has gone away: this map is no longer kept in "
                                             "step with it. The map stays open here as a map of its own; save it to "
                                             "keep it.";
    // After the loss: the window has said it once (`told`), its title no longer says it is in step,
    // and the map saves by Ctrl+S into a map of the program's own. The saved map's top topics, as
    // bndoc reads them.
    QJsonArray ExpectLeftTheStepAndSave(const char* told = kMapStays)
    {
        QTest::qWait(100);
        EXPECT_EQ(std::vector<std::string>{told}, this->messages.shown);
        const QString title = this->theApp.GetMainFrame()->windowTitle();
        EXPECT_FALSE(title.contains(QStringLiteral("Synchronised"))) << title.toStdString();
        EXPECT_TRUE(title.contains(QStringLiteral("Stand-alone"))) << title.toStdString();

        this->messages.shown.clear();
        saveAnswer.answer = QString::fromStdString(dir + "/kept.bnp");
        this->theApp.GetMainFrame()->activateWindow();
        this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_EQ(1, saveAnswer.asked) << "Save asks where, as for any map without a file";
        EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
        EXPECT_FALSE(this->Modified());
        const ProcessRun dump = runProgram("bndoc", {"dump", dir + "/kept.bnp"});
        EXPECT_EQ(0, dump.status) << dump.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(dump.out)).object()["tasks"].toArray();
    }
    // MindManager killed, the caption `from` renamed `to` by F2; once the window has said MindManager
    // went away, Ctrl+S with the dialog answering `name` as a MindManager map: the saved file's
    // Document.xml, and in `shown` what the window said besides. The window's title and the band
    // above the tree before the save are kept in `titleWhenGone` and `bandWhenGone`.
    std::string KillAndSaveMapByKeys(const char* from, const char* to, const std::string& name,
                                     std::vector<std::string>& shown)
    {
        KillMindManager();
        // The program learns of it at its next call into MindManager, the rename's.
        this->RenameByKeys(this->RowNamed(from), to);
        QTest::qWait(100);
        EXPECT_EQ(std::vector<std::string>{kMapStays}, this->messages.shown);
        titleWhenGone = this->theApp.GetMainFrame()->windowTitle();
        bandWhenGone = this->theApp.GetMainFrame()->GetView()->TitleText();
        this->messages.shown.clear();
        saveAnswer.answer = QString::fromStdString(dir + "/" + name);
        this->theApp.GetMainFrame()->activateWindow();
        this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_EQ(1, saveAnswer.asked);
        EXPECT_FALSE(this->Modified());
        shown = std::exchange(this->messages.shown, {});
        return DocumentXml(dir + "/" + name);
    }
    static std::vector<std::string> Names(const QJsonArray& tasks)
    {
        std::vector<std::string> names;
        for (const auto& task : tasks)
            names.push_back(task.toObject()["name"].toString().toStdString());
        return names;
    }

    pid_t server = 0;
    std::string dir;
    QString titleWhenGone, bandWhenGone;
    SaveDialogAnswer saveAnswer;
    bn::ui::FileDialogs* previousFiles = nullptr;
    IApplicationHost* previousHost = nullptr;
};

TYPED_TEST_SUITE(MmWindowGone, Versions);

// MindManager killed while the program takes in a map of 3,000 topics: the connection fails, the
// window tells the user that none of the map was kept, as none was, and what the program holds
// afterwards (an edit made in it) saves.
TYPED_TEST(MmWindowGone, MindManagerKilledAmidTheImportIsToldAndTheMapSaves)
{
    auto map = this->AddMap(u"Big");
    for (int i = 0; i < 30; ++i) {
        auto branch = AddSub(Central(map), u"Branch");
        for (int j = 0; j < 99; ++j)
            AddSub(branch, u"Leaf");
    }
    int steps = 0;
    const HRESULT hr = this->Connect(false, [&] {
        if (++steps == 1000) this->KillMindManager();
    });
    ASSERT_GE(steps, 1000) << "the import ended before the kill";
    EXPECT_TRUE(bn::com::rpc::isPeerGone(hr)) << std::hex << hr;
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown) << "nothing is shown inside the call";
    this->ShowWindow();
    LONG kept = -1;
    this->tree->GetTaskTree()->get_CountTasks(&kept);
    EXPECT_EQ(0, kept) << "none of the map is kept";

    CComPtr<ITask> typed;
    ASSERT_EQ(S_OK, this->tree->GetTaskTree()->AddTask(0, -1, CComBSTR(u"Typed after"), &typed));
    const QJsonArray saved = this->ExpectLeftTheStepAndSave(
        "Brennic Pro: MindManager has gone away before its map had come over: none of it is kept here, and this "
        "program is no longer in step with MindManager.");
    EXPECT_EQ(std::vector<std::string>{"Typed after"}, this->Names(saved));
}

// MindManager killed amid a burst of topics added in it, inside its own call that tells of the tenth:
// the window tells the user once; the topics that had arrived stay, and edits made in the program
// afterwards go nowhere but into the map that saves.
TYPED_TEST(MmWindowGone, MindManagerKilledAmidItsEditsIsToldAndTheMapSaves)
{
    using Events = typename TypeParam::Events;
    auto map = this->AddMap(u"Map");
    auto central = Central(map);
    AddSub(central, u"A");
    this->ConnectProgram(false);
    ASSERT_NE(this->RowNamed("A"), nullptr);
    EXPECT_TRUE(this->theApp.GetMainFrame()->windowTitle().contains(QStringLiteral("Synchronised")));

    int added = 0;
    MmEventWatch<Events> watch;
    watch.Start(this->mmApp.p, mmEventFlagTopicAdded, [&](LONG, SHORT phase, IDispatch*, VARIANT*) {
        if (phase == mmEventPhaseAfter && ++added == 10) this->KillMindManager();
    });
    HRESULT hr = S_OK;
    for (int i = 0; i < 50 && SUCCEEDED(hr); ++i) {
        CComPtr<typename TypeParam::Topic> topic;
        hr = central->AddSubTopic(CComBSTR(u"Burst"), &topic);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(bn::com::rpc::isPeerGone(hr)) << std::hex << hr;
    watch.Stop();

    CTask* root = this->RowNamed("Map");
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> before = ChildNames(root);
    ASSERT_GE(before.size(), 9u) << "the topics added before the kill arrived";
    QTest::qWait(50);
    EXPECT_TRUE(this->Modified()) << "leaving the program asks to save the map it holds";
    this->RenameByKeys(this->RowNamed("A"), "A typed after");
    const QJsonArray saved = this->ExpectLeftTheStepAndSave();
    EXPECT_EQ(std::vector<std::string>{"Map"}, this->Names(saved));
    std::vector<std::string> expected = before;
    expected[0] = "A typed after";
    EXPECT_EQ(expected, this->Names(saved[0].toObject()["subtasks"].toArray()));
}

// MindManager killed while a caption is being typed; the Return that ends the caption finds it
// gone, and the box that says so shows. The keys the user goes on typing for the tree reach that box
// at once: they leave it open; once it has been there a moment, Return closes it.
TYPED_TEST(MmWindowGone, KeysMeantForTheTreeDoNotCloseTheGoneBoxUnread)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    this->ConnectProgram(false);
    this->Press(this->RowNamed("A"), Qt::Key_F2);
    QPlainTextEdit* edit = static_cast<CTreeExtendedWnd*>(this->TreeWindow())->CaptionEditBox();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit, " typed");

    bn::ui::MessageBoxes* const scripted = bn::ui::installMessageBoxes(nullptr); // the real boxes
    bool shown = false, openAfterTheKeys = false, closedByTheLaterKey = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || shown) return;
        shown = true;
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space})
            if (box) QTest::keyClick(box->windowHandle(), key);
        openAfterTheKeys = box && box->isVisible();
        QTimer::singleShot(bn::ui::kUnaskedMessageDelayMs + 100, [&, box] {
            if (box) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            closedByTheLaterKey = !box || !box->isVisible();
        });
    });
    watch.start(1);
    this->KillMindManager();
    QTest::keyClick(edit, Qt::Key_Return);
    for (int i = 0; i < 250 && !closedByTheLaterKey; ++i)
        QTest::qWait(20);
    watch.stop();
    bn::ui::installMessageBoxes(scripted);
    ASSERT_TRUE(shown) << "the box showed";
    EXPECT_TRUE(openAfterTheKeys) << "keys meant for the tree left it open";
    EXPECT_TRUE(closedByTheLaterKey) << "a key pressed once it could be read closes it";
}

// A map MindManager holds as its file holds it, in step; MindManager killed, the file at its path
// replaced by another map and a caption renamed by F2, then Ctrl+S as a MindManager map: the saved map
// is the map MindManager held (the copy the program took as it came over), every element kept, with
// the new caption, and nothing is said but that MindManager went away. Until then the window goes on
// naming the map as it did in step.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayKeepsTheMapAsItCameOver)
{
    this->OpenKeptMap(this->dir);
    const std::string path = this->dir + "/plan.mmap";
    const std::string before = DocumentXml(path);
    this->ConnectProgram(false);
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, bn::standins::mm::testing::richArchive()));
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("Other", "Built", "kept.mmap", shown);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    // The map is still known by its name, not as a new map's "Default".
    EXPECT_TRUE(this->titleWhenGone.endsWith(QStringLiteral(" - plan.mmap"))) << this->titleWhenGone.toStdString();
    EXPECT_EQ(this->bandWhenGone, QStringLiteral("plan.mmap"));
    ExpectKept(before, saved, "Built");
    EXPECT_EQ(std::string::npos, saved.find("UserName=\"Ann\"")) << "not the map put at MindManager's path";
}

// The same map saved in MindManager while in step after one rename, and renamed again once MindManager
// is gone (its file deleted): the save keeps the map as MindManager last saved it, with both captions.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayKeepsTheMapAsLastSavedThere)
{
    auto map = this->OpenKeptMap(this->dir);
    const std::string path = this->dir + "/plan.mmap";
    this->ConnectProgram(false);
    this->RenameByKeys(this->RowNamed("Other"), "Built");
    ASSERT_EQ(S_OK, map->Save());
    QCoreApplication::processEvents();
    const std::string savedThere = DocumentXml(path);
    ASSERT_NE(std::string::npos, savedThere.find("PlainText=\"Built\""));
    std::filesystem::remove(path);
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("Keep", "Kept", "kept.mmap", shown);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    ExpectKept(savedThere, saved, "Kept");
    EXPECT_NE(std::string::npos, saved.find("PlainText=\"Built\""));
}

// The same with a real map that has relationships (BN_REAL_MMAP_DIR), open in MindManager from a copy
// of its file: every element kept, with the first branch's caption renamed after MindManager went away.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayKeepsARealMap)
{
    const std::optional<std::string> real = this->RealMapHolding("<ap:Relationship ");
    if (!real) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    SCOPED_TRACE(*real);
    const std::string path = this->dir + "/real.mmap";
    std::filesystem::copy_file(*real, path);
    const std::string before = DocumentXml(path);
    const auto map = this->OpenInStep(path);
    ASSERT_GE(SubCount(Central(map)), 1);
    const std::string caption = TextOf(Sub(Central(map), 1));
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys(caption.c_str(), "Renamed here", "kept.mmap", shown);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    ExpectKept(before, saved, "Renamed here");
}

// The same with both versions' adapters registered, the other version's first where it comes first:
// the save goes through the adapter the map was in step through, which keeps the map, attachments
// and all, and says nothing but that MindManager went away.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayGoesThroughTheAdapterItWasInStepThrough)
{
    const char* other = std::string(TypeParam::component) == "BNMMAdapter" ? "BNMM6Adapter" : "BNMMAdapter";
    const ProcessRun registered = runProgram("bnregsvr", {binDir() + "/" + other + ".so"});
    ASSERT_EQ(registered.status, 0) << registered.err;
    this->OpenKeptMap(this->dir);
    const std::string before = DocumentXml(this->dir + "/plan.mmap");
    this->ConnectProgram(false);
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("Other", "Built", "kept.mmap", shown);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    ExpectKept(before, saved, "Built");
}

// A map whose document properties carry an author and comments, saved in MindManager and in step as
// one of the document's maps (whose properties the program does not hold); MindManager killed and the
// map saved by Ctrl+S as a MindManager map: the saved map keeps its author and comments.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayKeepsTheMapsAuthorAndComments)
{
    auto map = this->OpenKeptMap(this->dir);
    CComPtr<IMmSummary> summary;
    ASSERT_EQ(S_OK, map->get_Summary(&summary));
    ASSERT_EQ(S_OK, summary->put_Author(CComBSTR(u"Kim Author")));
    ASSERT_EQ(S_OK, summary->put_Description(CComBSTR(u"Comments kept")));
    ASSERT_EQ(S_OK, map->Save());
    this->ConnectProgram(false);
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("Other", "Built", "kept.mmap", shown);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    EXPECT_NE(std::string::npos, saved.find("\"Kim Author\"")) << saved.substr(0, 2000);
    EXPECT_NE(std::string::npos, saved.find("\"Comments kept\"")) << saved.substr(0, 2000);
    EXPECT_NE(std::string::npos, saved.find("PlainText=\"Built\""));
}

// A map never saved in MindManager, with attachments on its topics, in step; MindManager killed and
// the map saved by Ctrl+S as a MindManager map: its topics are written into a new map, and the window
// says plainly why and what that map could not keep, the attachments by name: one attached in
// MindManager while in step too, where the version keeps records of a topic's attachments.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayOfAMapNeverSavedThereSaysWhatItLost)
{
    auto map = this->AddMap(u"Map");
    for (const char16_t* caption : {u"A", u"B"})
        AddSub(Central(map), caption);
    TestFixture::Attach(Sub(Central(map), 1), this->dir + "/report.txt", "report");
    TestFixture::Attach(Sub(Central(map), 2), this->dir + "/budget.txt", "budget");
    this->ConnectProgram(false);
    TestFixture::Attach(Sub(Central(map), 1), this->dir + "/late.txt", "late");
    const auto records = [&] {
        CComPtr<IMMAttachments> held;
        LONG count = 0;
        if (CTask* a = this->RowNamed("A"); a && SUCCEEDED(a->get_MMAttachments(&held)) && held) held->Count(&count);
        return count;
    };
    for (int i = 0; i < 100 && TypeParam::attachments && records() < 2; ++i)
        QTest::qWait(20);
    const char* named = TypeParam::attachments ? "Nor are the attachments of its topics: report.txt, late.txt, budget.txt."
                                               : "Nor are the attachments of its topics: report.txt, budget.txt.";
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("B", "B typed", "kept.mmap", shown);
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(std::string::npos, shown[0].find("went away before this map was saved there")) << shown[0];
    EXPECT_NE(std::string::npos, shown[0].find("saved from what this program shows: its relationships")) << shown[0];
    EXPECT_NE(std::string::npos, shown[0].find(named)) << shown[0];
    EXPECT_NE(std::string::npos, saved.find("PlainText=\"B typed\""));
}

// Two maps in step, each a root topic; MindManager killed and the document saved as one MindManager
// map: before it is written the window asks, naming the two root topics a map puts below one central
// topic; both come into the new map from the tree, and the window says why neither was kept.
TYPED_TEST(MmWindowGone, ASaveAfterMindManagerWentAwayOfTwoMapsSaysWhatItLost)
{
    AddSub(Central(this->AddMap(u"One")), u"A");
    AddSub(Central(this->AddMap(u"Two")), u"B");
    this->ConnectProgram(false);
    std::vector<std::string> shown;
    const std::string saved = this->KillAndSaveMapByKeys("B", "B typed", "kept.mmap", shown);
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(std::string::npos, shown[0].find("the top level of its 2 root topics")) << shown[0];
    EXPECT_NE(std::string::npos, shown[1].find("more than one")) << shown[1];
    for (const char* caption : {"A", "B typed"})
        EXPECT_NE(std::string::npos, saved.find("PlainText=\"" + std::string(caption) + "\"")) << caption;
}

// File dialogs that answer the paths given, in turn, whether they open or save.
class FileDialogAnswers final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request); }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request); }
    std::deque<std::string> paths;

  private:
    bool answer(bn::ui::FileDialogRequest& request)
    {
        if (paths.empty()) return false;
        request.fileName = QString::fromStdString(paths.front());
        request.filterIndex = 0;
        paths.pop_front();
        return true;
    }
};

// The program started by the user, with no map from MindManager: the XML adapter and the version's
// adapter, which starts the stand-in program for a ".mmap".
template <class Version> class MmWindowFiles : public MmWindow<Version>
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }
    void SetUp() override
    {
        MmWindow<Version>::SetUp();
        this->ServeMindManagerByItsProgram();
        previousFiles = bn::ui::installFileDialogs(&answers);
        ASSERT_EQ(S_OK, this->theApp.CreateMainWindow(nullptr, false));
        this->ShowWindow();
        this->files = dynamic_cast<CFileCommands*>(this->theApp.GetMainFrame()->GetFileCommands());
        ASSERT_NE(this->files, nullptr);
        dir = makeTempDir("mmfiles");
        for (const char* name : {"Project.bnp", "Meeting.bnp"})
            std::filesystem::copy_file(binDir() + "/Templates/" + name, dir + "/" + name);
    }
    void TearDown() override
    {
        MmWindow<Version>::TearDown();
        bn::ui::installFileDialogs(previousFiles);
        killAndReapChildren();
    }
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    void SaveAs(const std::string& name)
    {
        answers.paths.push_back(PathOf(name));
        ASSERT_TRUE(this->files->OnFileSaveAs()) << name;
    }
    std::vector<std::string> RootNames()
    {
        std::vector<std::string> names;
        CComPtr<ITaskList> roots;
        this->tree->GetTaskTree()->get_RootTasks(&roots);
        LONG count = 0;
        roots->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<ITask> root;
            roots->get_Tasks(i, &root);
            names.push_back(NameOf(root));
        }
        return names;
    }

    FileDialogAnswers answers;
    bn::ui::FileDialogs* previousFiles = nullptr;
    std::string dir;
};

TYPED_TEST_SUITE(MmWindowFiles, Versions);

// Save As in every type the dialog offers, a MindManager map among them, then Open of another map
// by the dialog or by name: the program holds the map asked for and nothing else, and Save writes it
// alone. A map saved as a MindManager map stays in the tree after the save, held by no adapter.
TYPED_TEST(MmWindowFiles, AfterSaveAsInAnyTypeOpenHoldsTheOpenedMapAlone)
{
    struct Step {
        std::vector<const char*> savedAs;
        const char* opened;
        bool byDialog;
        const char* root;
    };
    const Step steps[] = {
        {{"one.mmap"}, "Meeting.bnp", true, "Meeting"},
        {{"two.bn", "three.mmap"}, "Project.bnp", false, "Project"},
        {{"four.xml", "five.mmap"}, "one.mmap", true, "Project"},
        {{"six.bnp", "seven.mmap", "eight.mmap"}, "Meeting.bnp", false, "Meeting"},
    };
    this->answers.paths.push_back(this->PathOf("Project.bnp"));
    this->files->OnFileOpen();
    ASSERT_EQ(std::vector<std::string>{"Project"}, this->RootNames());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.opened);
        for (const char* name : step.savedAs)
            this->SaveAs(name);
        if (step.byDialog) {
            this->answers.paths.push_back(this->PathOf(step.opened));
            this->files->OnFileOpen();
        } else {
            this->files->OpenDocument(bn::com::utf8ToUtf16(this->PathOf(step.opened)));
        }
        EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
        EXPECT_EQ(std::vector<std::string>{step.root}, this->RootNames());
    }
    this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
    const ProcessRun dump = runProgram("bndoc", {"dump", this->PathOf("Meeting.bnp")});
    ASSERT_EQ(0, dump.status) << dump.err;
    const QJsonArray tasks = QJsonDocument::fromJson(QByteArray::fromStdString(dump.out)).object()["tasks"].toArray();
    ASSERT_EQ(1, tasks.size());
    EXPECT_EQ(QStringLiteral("Meeting"), tasks[0].toObject()["name"].toString());
}

// A map sent to MindManager and changed afterwards: Save As of a MindManager map writes it as the
// program holds it now, not the copy MindManager was sent.
TYPED_TEST(MmWindowFiles, SaveAsAfterAnExportWritesTheMapAsItIsNow)
{
    this->Open(this->PathOf("Project.bnp"));
    this->files->Parts().runDialog = [](QDialog&) { return true; };
    this->files->OnExportToMindManager();
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    this->RenameByKeys(this->RowNamed("Project"), "Renamed after the export");
    this->SaveAs("later.mmap");
    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(this->PathOf("later.mmap"), saved, error)) << error;
    EXPECT_EQ(u"Renamed after the export", saved.central().text);
}

// A map MindManager made, opened by the dialog, a caption renamed by F2 and saved: the file
// keeps all it held besides, and the saved map is no longer marked changed; the same again after a
// second rename and Save As under another name.
TYPED_TEST(MmWindowFiles, AnOpenedMapRenamedAndSavedByKeysKeepsWhatItHeld)
{
    using namespace bn::standins::mm::testing;
    const std::string path = this->PathOf("plan.mmap");
    ASSERT_TRUE(writeZip(path, kept::Archive(pictureFile("PNG", 6, 4, Qt::green))));
    const std::string before = DocumentXml(path);
    this->answers.paths.push_back(path);
    this->files->OnFileOpen();
    ASSERT_NE(this->RowNamed("Other"), nullptr);
    this->RenameByKeys(this->RowNamed("Other"), "Built");
    ASSERT_TRUE(this->files->OnFileSave()); // File > Save, the command of Ctrl+S
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    const std::string saved = DocumentXml(path);
    ExpectKept(before, saved, "Built");
    EXPECT_FALSE(this->Modified()) << "a map that was saved is not changed";

    this->RenameByKeys(this->RowNamed("Built"), "Built again");
    EXPECT_TRUE(this->Modified());
    this->SaveAs("renamed.mmap");
    ExpectKept(saved, DocumentXml(this->PathOf("renamed.mmap")), "Built again");
    EXPECT_FALSE(this->Modified());
}

// A map opened by the dialog that another program then saves (a new file renamed over it): Ctrl+S,
// with or without an edit, asks before it writes. Cancel leaves the other program's map byte for byte,
// Save As writes this map where the user says and leaves it too; Overwrite writes this map in place,
// and a Ctrl+S right after the program's own save asks nothing.
TYPED_TEST(MmWindowFiles, AMapSavedByAnotherProgramSinceItsOpenIsNotOverwrittenUnasked)
{
    using namespace bn::standins::mm::testing;
    using bn::ui::MessageAnswer;
    const std::string path = this->PathOf("plan.mmap"), mine = this->PathOf("mine.mmap");
    std::vector<ZipItem> archive = kept::Archive(pictureFile("PNG", 6, 4, Qt::green));
    ASSERT_TRUE(writeZip(path, archive));
    // Theirs: the same map with a topic renamed.
    for (ZipItem& item : archive)
        if (const size_t at = item.bytes.find("PlainText=\"Other\""); item.name == "Document.xml" && at != std::string::npos)
            item.bytes.replace(at, 17, "PlainText=\"Theirs\"");
    const auto theySave = [&](const std::string& file) {
        EXPECT_TRUE(writeZip(file + ".new", archive));
        std::filesystem::rename(file + ".new", file);
        return readFile(file);
    };
    const auto save = [&](MessageAnswer answer) {
        this->messages.shown.clear();
        this->messages.answer = answer;
        this->theApp.GetMainFrame()->activateWindow();
        this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        return std::count_if(this->messages.shown.begin(), this->messages.shown.end(), [](const std::string& text) {
            return text.find("was changed by another program") != std::string::npos;
        });
    };
    this->answers.paths.push_back(path);
    this->files->OnFileOpen();
    ASSERT_NE(this->RowNamed("Other"), nullptr);
    const std::string theirs = theySave(path);

    EXPECT_EQ(1, save(MessageAnswer::Cancel)) << "without an edit";
    EXPECT_EQ(theirs, readFile(path));
    this->RenameByKeys(this->RowNamed("Other"), "Built");
    EXPECT_EQ(1, save(MessageAnswer::Cancel));
    EXPECT_EQ(1u, this->messages.shown.size());
    EXPECT_EQ(theirs, readFile(path));
    EXPECT_TRUE(this->Modified());

    this->answers.paths.push_back(mine);
    EXPECT_EQ(1, save(MessageAnswer::No)); // Save As
    EXPECT_EQ(theirs, readFile(path));
    EXPECT_NE(std::string::npos, DocumentXml(mine).find("PlainText=\"Built\""));
    EXPECT_FALSE(this->Modified());

    theySave(mine);
    this->RenameByKeys(this->RowNamed("Built"), "Built again");
    EXPECT_EQ(1, save(MessageAnswer::Yes)); // Overwrite
    EXPECT_NE(std::string::npos, DocumentXml(mine).find("PlainText=\"Built again\""));
    EXPECT_EQ(std::string::npos, DocumentXml(mine).find("Theirs"));
    EXPECT_FALSE(this->Modified());

    this->RenameByKeys(this->RowNamed("Built again"), "Built once more");
    EXPECT_EQ(0, save(MessageAnswer::Cancel)) << "the program's own save is no change of another";
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    EXPECT_NE(std::string::npos, DocumentXml(mine).find("PlainText=\"Built once more\""));
}

// A map whose attachment's stored data is shorter than its entry declares: the map opens without the
// attachment, by the dialog and by name, and the window says which one was left out.
TYPED_TEST(MmWindowFiles, AnAttachmentAnOpenLeftOutIsToldInTheWindow)
{
    using namespace bn::standins::mm::testing;
    if (!TypeParam::attachments) GTEST_SKIP() << "the version's adapter carries no attachments";
    const std::string path = this->PathOf("short.mmap");
    ASSERT_TRUE(writeZip(path, kept::Archive(pictureFile("PNG", 6, 4, Qt::green))));
    ASSERT_TRUE(declareLonger(path, "bin/REPORT.bin", 7));
    for (const bool byDialog : {true, false}) {
        SCOPED_TRACE(byDialog ? "by the dialog" : "by name");
        this->messages.answer = bn::ui::MessageAnswer::No; // the map before is not saved
        this->files->OnFileNew();
        this->messages.shown.clear();
        if (byDialog) {
            this->answers.paths.push_back(path);
            this->files->OnFileOpen();
        } else {
            this->files->OpenDocument(bn::com::utf8ToUtf16(path));
        }
        ASSERT_NE(this->RowNamed("Doc"), nullptr);
        ASSERT_EQ(1u, this->messages.shown.size());
        EXPECT_NE(std::string::npos, this->messages.shown[0].find(path)) << this->messages.shown[0];
        EXPECT_NE(std::string::npos,
                  this->messages.shown[0].find("Some attachments could not be copied and were left out: report.txt"))
            << this->messages.shown[0];
    }
}

// A map whose central topic holds a link, categories, resources or a note of 60 MiB, opened by the
// dialog, its caption renamed by F2 and saved: the program holds no more than 400 MB for the rename or
// the save, nor does the MindManager stand-in that reads the map or saves it, and the text is saved
// as it was. Before, the rename's undo step copied the text (a link: 412 MB), the save held
// categories or resources three and four times (528 and 648 MB), the notes pane laid the note out
// whole as the map opened (2.7 GB, and more than ten minutes), and the stand-in took 571 MB to read
// a note of lines of words.
TYPED_TEST(MmWindowFiles, ARenameAndSaveBesideA60MiBTextStayWithinTheBudget)
{
    using namespace bn::standins::mm::testing;
    for (const char* what : {"hyperlink", "categories", "resources", "note", "note of words"}) {
        SCOPED_TRACE(what);
        const std::string path = this->PathOf("long.mmap"), original = this->PathOf("original.mmap");
        ASSERT_TRUE(writeZip(path, {longTextDocument(what, 60)}));
        std::filesystem::copy_file(path, original, std::filesystem::copy_options::overwrite_existing);
        this->answers.paths.push_back(path);
        this->files->OnFileOpen();
        ASSERT_NE(this->RowNamed("Project"), nullptr);
        const long openStandInKb = killAndReapChildren(); // the stand-in that read the map
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        this->RenameByKeys(this->RowNamed("Project"), "Renamed");
        const long renameKb = bn::win::peakMemoryKb();
        ASSERT_TRUE(this->files->OnFileSave());
        const long saveKb = bn::win::peakMemoryKb();
        const long saveStandInKb = killAndReapChildren();
        this->RecordProperty(std::string(what) + "_peaks_kb", std::to_string(renameKb) + " " + std::to_string(saveKb) +
                                                                  " " + std::to_string(openStandInKb) + " " +
                                                                  std::to_string(saveStandInKb));
        EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
        EXPECT_LT(renameKb / 1024, 400 * kPeakSlack) << "the rename";
        EXPECT_LT(saveKb / 1024, 400 * kPeakSlack) << "the save";
        EXPECT_LT(openStandInKb / 1024, 400 * kPeakSlack) << "the stand-in reading the map";
        EXPECT_LT(saveStandInKb / 1024, 400 * kPeakSlack) << "the stand-in saving the map";
        ExpectKept(DocumentXml(original), DocumentXml(path), "Renamed");
        this->files->OnFileNew();
    }
}

// A map whose central topic's caption is 60 MiB of RTF-like markup, opened by the dialog, its caption
// renamed by F2 and saved: the program holds no more than 400 MB to open or rename it, nor does the
// MindManager stand-in, and the map saved holds the new caption. Before, the edit box laid the caption
// out whole (2.8 GB), the save held it four times (530 MB), and later held the topic's text as
// MindManager gives it, in UTF-16, whole beside its UTF-8 copy, the caption kept for Undo and the
// map's name (420 MB).
TYPED_TEST(MmWindowFiles, ARenameAndSaveOfA60MiBCaptionStayWithinTheBudget)
{
    using namespace bn::standins::mm::testing;
    const std::string path = this->PathOf("caption.mmap");
    ASSERT_TRUE(writeZip(path, {documentWithLongText(mapXml(centralXml(captionXml("\x01"))), 60,
                                                     "{\\rtf1\\ansi{\\b bold}\\par}")}));
    std::ofstream("/proc/self/clear_refs") << "5";
    this->answers.paths.push_back(path);
    this->files->OnFileOpen();
    const auto rows = this->tree->Rows();
    ASSERT_FALSE(rows.empty());
    const long openKb = bn::win::peakMemoryKb();
    const long openStandInKb = killAndReapChildren();
    std::ofstream("/proc/self/clear_refs") << "5";
    this->RenameByKeys(rows.front().p, "Renamed");
    const long renameKb = bn::win::peakMemoryKb();
    ASSERT_TRUE(this->files->OnFileSave());
    const long saveKb = bn::win::peakMemoryKb();
    const long saveStandInKb = killAndReapChildren();
    this->RecordProperty("peaks_kb", std::to_string(openKb) + " " + std::to_string(renameKb) + " " +
                                         std::to_string(saveKb) + " " + std::to_string(openStandInKb) + " " +
                                         std::to_string(saveStandInKb));
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    EXPECT_LT(openKb / 1024, 400 * kPeakSlack) << "the open";
    EXPECT_LT(renameKb / 1024, 400 * kPeakSlack) << "the rename";
    EXPECT_LT(saveKb / 1024, 400 * kPeakSlack) << "the save";
    EXPECT_LT(openStandInKb / 1024, 400 * kPeakSlack) << "the stand-in reading the map";
    EXPECT_LT(saveStandInKb / 1024, 400 * kPeakSlack) << "the stand-in saving the map";
    EXPECT_NE(std::string::npos, DocumentXml(path).find("PlainText=\"Renamed\"")) << "the map saved";
}

// A map MindManager made, opened by the dialog and saved as a BNP document: before anything is
// written a box names what the new file leaves out of the map; Cancel writes nothing and the map
// stays as it was, OK writes the file, and its own Save afterwards asks no more. A map without any
// of it is saved without a word.
TYPED_TEST(MmWindowFiles, SaveAsABnpOfAnOpenedMapAsksNamingWhatTheFileLeavesOut)
{
    const std::string path = this->PathOf("leftout.mmap"), saved = this->PathOf("leftout.bnp");
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, leftout::Archive()));
    this->answers.paths.push_back(path);
    this->files->OnFileOpen();
    ASSERT_NE(this->RowNamed("Plan"), nullptr);
    this->messages.answer = bn::ui::MessageAnswer::Cancel;
    this->answers.paths.push_back(saved);
    EXPECT_FALSE(this->files->OnFileSaveAs());
    EXPECT_FALSE(std::filesystem::exists(saved));
    ASSERT_EQ(1u, this->messages.shown.size());
    EXPECT_EQ(std::string("Brennic Pro: \"leftout.bnp\" cannot keep all that \"leftout.mmap\" holds: ") +
                  leftout::kSaid + " would be left out.\n\nSave anyway?",
              this->messages.shown[0]);
    EXPECT_TRUE(this->Modified());
    EXPECT_TRUE(this->theApp.GetMainFrame()->windowTitle().contains(QStringLiteral("leftout.mmap")));

    this->messages.shown.clear();
    this->messages.answer = bn::ui::MessageAnswer::Ok;
    this->SaveAs("leftout.bnp");
    EXPECT_EQ(1u, this->messages.shown.size());
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(this->Modified());
    this->messages.shown.clear();
    this->RenameByKeys(this->RowNamed("Build"), "Built");
    ASSERT_TRUE(this->files->OnFileSave());
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown) << "told once, as the file changed type";

    const std::string plain = this->PathOf("plain.mmap");
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(plain, leftout::PlainArchive()));
    this->files->OpenDocument(bn::com::utf8ToUtf16(plain));
    ASSERT_NE(this->RowNamed("Plan"), nullptr);
    this->SaveAs("plain.bnp");
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    EXPECT_TRUE(std::filesystem::exists(this->PathOf("plain.bnp")));
}

// The same map opened while no private copy of it can be taken (the copies' folder unusable): the
// open goes on and says which attachments it could not copy, and the first Ctrl+S writes the map from
// the tree and says what that lost, once.
TYPED_TEST(MmWindowFiles, AnOpenedMapThatCouldNotBeCopiedSaysWhatItsSaveLost)
{
    using namespace bn::standins::mm::testing;
    const std::string path = this->PathOf("plan.mmap");
    ASSERT_TRUE(writeZip(path, kept::Archive(pictureFile("PNG", 6, 4, Qt::green))));
    {
        CopiesFolderBlocked blocked;
        this->answers.paths.push_back(path);
        this->files->OnFileOpen();
    }
    if (TypeParam::attachments) {
        ASSERT_EQ(1u, this->messages.shown.size());
        EXPECT_NE(std::string::npos,
                  this->messages.shown[0].find("could not be copied and were left out: report.txt, sheet.csv, blob.bin"))
            << this->messages.shown[0];
        this->messages.shown.clear();
    }
    EXPECT_EQ(std::vector<std::string>{}, this->messages.shown);
    ASSERT_NE(this->RowNamed("Other"), nullptr);
    for (const char* caption : {"Built", "Built again"}) {
        SCOPED_TRACE(caption);
        this->RenameByKeys(this->RowNamed(caption == std::string("Built") ? "Other" : "Built"), caption);
        this->theApp.GetMainFrame()->activateWindow();
        this->KeyToWindow(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_NE(std::string::npos, DocumentXml(path).find("PlainText=\"" + std::string(caption) + "\""));
        EXPECT_FALSE(this->Modified());
        if (caption == std::string("Built")) {
            ASSERT_EQ(1u, this->messages.shown.size());
            EXPECT_NE(std::string::npos, this->messages.shown[0].find("No private copy of the map could be taken"))
                << this->messages.shown[0];
            EXPECT_NE(std::string::npos, this->messages.shown[0].find("floating topics")) << this->messages.shown[0];
        } else {
            EXPECT_EQ(std::vector<std::string>{}, this->messages.shown) << "said once";
        }
        this->messages.shown.clear();
    }
}

} // namespace
} // namespace bn::test
