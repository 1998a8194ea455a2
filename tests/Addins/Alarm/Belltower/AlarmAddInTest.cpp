// The alarm add-in connected to the main window: its button, menu command and column, the marks
// it draws, the toggle, the offer to watch a closed map, and the button reaching the notifier.
#include "Addins/Alarm/Belltower/CAlarm.h"
#include "Addins/Alarm/Belltower/CShowNotifierCommand.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "Addins/Alarm/common/AlarmFixture.h"
#include "Brennic/WindowFixture.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/win/DcHandle.h"
#include "support/Processes.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QToolBar>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

// Neither mark colour the tests expect, so a cell the handler leaves untouched reads as this
// colour.
const QColor kBackground(0x12, 0x34, 0x56);

class AlarmAddIn : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dir = makeTempDir("alarm");
        // Both variables point at fresh temp folders before the add-in connects, so anything it
        // reads or writes through them belongs to this test.
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", makeTempDir("run").c_str(), 1);
        // The clock reads half a day past kToday, so "due today" and "due yesterday" are measured
        // from a fixed noon and not from the real date.
        AlarmClock::Set([] { return kToday + 0.5; });
        // The app gets its document and main window, and the frame and view get the app, before
        // OnConnect, which the tests show putting the button, menu command and column into them.
        CMainFrame& f = MakeProgramFrame();
        ASSERT_EQ(S_OK, bn::com::createObject(&app));
        app->SetDocument(f.GetView()->GetTreeCtrl());
        app->SetMainWnd(&f);
        f.SetApplication(app);
        f.GetView()->SetApplication(app);
        ASSERT_EQ(S_OK, bn::com::createObject(&alarm));
        ASSERT_EQ(S_OK, alarm->OnConnect(app));
    }
    void TearDown() override
    {
        // Add-ins are disconnected first, while the app is still wired to the frame; only then are
        // frame, view and app unhooked from each other.
        if (alarm) alarm->OnDisconnect();
        alarm = nullptr;
        // Add-ins a test makes itself are kept here so they are disconnected too.
        for (auto& other : others)
            other->OnDisconnect();
        others.clear();
        frame->GetView()->SetApplication(nullptr);
        frame->SetApplication(nullptr);
        app->SetMainWnd(nullptr);
        app->SetDocument(nullptr);
        app = nullptr;
        AlarmClock::Set({});
        WindowTest::TearDown();
    }
    CTreeExtendedCtrl& Tree() const { return *frame->GetView()->GetTreeExtendedCtrl(); }
    CTask* Add(const char16_t* caption, const char16_t* mark = nullptr, DATE end = 0, LONG percent = 0)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, Tree().GetTaskTree()->AddTask(0, -1, CComBSTR(caption), &task));
        // Without a mark the Alarm attribute is never set, which the toggle's null case needs.
        if (mark) Attributes(task)->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(mark));
        task->put_EndDate(end);
        task->put_PercentComplete(percent);
        return static_cast<CTask*>(task.p);
    }
    static CComPtr<ITaskAttributes> Attributes(ITask* task)
    {
        CComPtr<ITaskAttributes> attributes;
        EXPECT_EQ(S_OK, task->get_Attributes(&attributes));
        return attributes;
    }
    static std::u16string Mark(ITask* task)
    {
        CComBSTR value;
        Attributes(task)->GetAttribute(CComBSTR(u"Alarm"), &value);
        return std::u16string(bn::com::bstrView(value));
    }
    // The add-in's commands as the host holds them: the button, then the menu command.
    const AddInCommand& Command(GUIPlace place) const
    {
        for (const AddInCommand& c : app->GetCommands())
            if (c.place == place) return c;
        // The test is marked failed, and the first command is returned only so the caller still
        // gets a reference.
        ADD_FAILURE() << "no command at " << place;
        return app->GetCommands().front();
    }
    // What the mark of `task` looks like in a 50 x 20 cell: the colour at its middle.
    QColor Cell(IBNDrawColumnHandler* column, ITask* task)
    {
        // The image starts as kBackground, so the middle pixel changes only if the handler paints
        // there.
        QImage image(50, 20, QImage::Format_ARGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        bn::win::ScopedDcHandle dc(&painter);
        EXPECT_EQ(S_OK, column->OnDrawItem(task, tagRECT{0, 0, 50, 20}, dc.id()));
        // The painter is ended before the pixel is read.
        painter.end();
        return image.pixelColor(25, 10);
    }
    std::string dir;
    CComPtr<CApplication> app;
    CComPtr<CAlarm> alarm;
    std::vector<CComPtr<IBNAddOn>> others;
};

TEST_F(AlarmAddIn, OneButtonOneMenuCommandAndOneColumn)
{
    QToolBar* bar = frame->ToolBar(cmd::AddInsBar);
    ASSERT_EQ(bar->actions().size(), 1);
    QAction* button = bar->actions()[0];
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show the alarms again"));
    const QImage picture = button->icon().pixmap(16, 16).toImage();
    // (8, 8) is the middle of the 16 x 16 icon; the transparent corner shows the picture keeps its
    // alpha.
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(0xF2, 0xC2, 0x30)) << "the bell of picture 203";
    EXPECT_EQ(picture.pixelColor(0, 15).alpha(), 0);

    ASSERT_EQ(app->GetTaskMenuCommands().size(), 1u);
    EXPECT_EQ(bn::com::bstrView(app->GetTaskMenuCommands()[0].name), u"Alarm");
    EXPECT_EQ(app->GetTaskMenuCommands()[0].hInstance, 0u) << "the topic menu leaves out commands of a module";
    // Columns without a handler are skipped, so the count is of handler columns alone.
    int columns = 0;
    for (const TreeColumn& column : Tree().TreeColumns()) {
        if (!column.handler) continue;
        ++columns;
        EXPECT_EQ(column.caption, u"Alarm");
        EXPECT_EQ(column.width, CAlarm::ColumnWidth);
        EXPECT_EQ(column.colour, COLORREF(0xFFF8F0));
    }
    EXPECT_EQ(columns, 1);
}

TEST_F(AlarmAddIn, TheToggleMarksTheSelectedTopicAndCanBeUndone)
{
    const AddInCommand& toggle = Command(gpTaskMenu);
    // Both start as TRUE, so the checks below prove OnUpdateCommand wrote FALSE.
    VARIANT_BOOL enabled = VARIANT_TRUE, checked = VARIANT_TRUE;
    ASSERT_EQ(S_OK, toggle.command->OnUpdateCommand(&enabled, &checked));
    EXPECT_EQ(enabled, VARIANT_FALSE) << "no selection";
    EXPECT_EQ(checked, VARIANT_FALSE);
    // With nothing selected the command still returns S_OK.
    EXPECT_EQ(S_OK, toggle.command->OnCommand());

    struct Case {
        const char16_t* before; // null: no attribute
        const char16_t* after;
        VARIANT_BOOL checkedBefore;
    };
    // Only an exact "TRUE" reads as checked and turns into "FALSE"; "true", an empty value and no
    // attribute all read as unchecked and become "TRUE".
    for (const Case& c : {Case{u"TRUE", u"FALSE", VARIANT_TRUE}, Case{u"true", u"TRUE", VARIANT_FALSE},
                          Case{u"", u"TRUE", VARIANT_FALSE}, Case{nullptr, u"TRUE", VARIANT_FALSE}}) {
        CTask* task = Add(u"topic", c.before);
        // The tree is refreshed so the new topic is there to be selected.
        Tree().RefreshTree();
        Tree().SelectTask(task, false);
        ASSERT_EQ(S_OK, toggle.command->OnUpdateCommand(&enabled, &checked));
        EXPECT_EQ(enabled, VARIANT_TRUE);
        EXPECT_EQ(checked, c.checkedBefore) << (c.before ? bn::com::utf16ToUtf8(c.before) : "none");
        ASSERT_EQ(S_OK, toggle.command->OnCommand());
        EXPECT_EQ(Mark(task), c.after);
    }
    // The toggle is an edit of the map: it may be undone, and the map asks to be saved.
    VARIANT_BOOL modified = VARIANT_FALSE;
    app->IsModified(&modified);
    EXPECT_EQ(modified, VARIANT_TRUE);
    CTask* last = Add(u"double click", u"TRUE");
    Tree().RefreshTree();
    Tree().SelectTask(last, false);
    // The double click is given no item and acts on the selected topic: "double click" goes from
    // "TRUE" to "FALSE".
    CComPtr<IBNDrawColumnHandler> column(static_cast<IBNDrawColumnHandler*>(alarm.p));
    EXPECT_EQ(S_OK, column->OnDblClickItem(nullptr));
    EXPECT_EQ(Mark(last), u"FALSE");
}

TEST_F(AlarmAddIn, TheColumnShowsTheMarkAndThePassedMark)
{
    const QColor plain(0xF2, 0xC2, 0x30), passed(0xE2, 0x45, 0x3A);
    struct Case {
        const char* what;
        DWORD before, count;
        const char16_t* mark;
        DATE end;
        LONG percent;
        QColor expected;
    };
    // With the clock at noon of kToday, a topic due yesterday at 50% shows as passed when
    // Count_Of_Days is 1 but plain when it is 2, and plain again at 100%; with no end date only
    // Before_Due_Date >= Count_Of_Days gives the passed colour; a lowercase "true" draws nothing.
    const Case cases[] = {
        {"no end date", 0, 1, u"TRUE", 0, 0, plain},
        {"no end date, B >= C", 1, 1, u"TRUE", 0, 0, passed},
        {"due today", 0, 1, u"TRUE", kToday, 0, plain},
        {"due yesterday", 0, 1, u"TRUE", kToday - 1, 50, passed},
        {"due yesterday, done", 0, 1, u"TRUE", kToday - 1, 100, plain},
        {"due yesterday, longer period", 0, 2, u"TRUE", kToday - 1, 0, plain},
        {"not marked", 0, 1, u"true", kToday - 1, 0, kBackground},
    };
    for (const Case& c : cases) {
        CAlarmConfig settings(CAlarmConfig::Form::Notifier);
        settings.Before_Due_Date = c.before;
        settings.Count_Of_Days = c.count;
        // The settings go to disk before the add-in is made, so each case's add-in reads its own
        // case's values.
        ASSERT_TRUE(settings.WriteSettings());
        // The column takes the settings as they were when the add-in was made.
        CComPtr<CAlarm> fresh;
        ASSERT_EQ(S_OK, bn::com::createObject(&fresh));
        fresh->OnConnect(app);
        // Kept so the fixture disconnects it.
        others.push_back(CComPtr<IBNAddOn>(static_cast<IBNAddOn*>(fresh.p)));
        CTask* task = Add(u"row", c.mark, c.end, c.percent);
        EXPECT_EQ(Cell(static_cast<IBNDrawColumnHandler*>(fresh.p), task), c.expected) << c.what;
    }
    // Nothing is drawn through a handle that names no painter, nor once disconnected.
    CTask* task = Add(u"marked", u"TRUE");
    CComPtr<IBNDrawColumnHandler> column(static_cast<IBNDrawColumnHandler*>(alarm.p));
    EXPECT_EQ(S_OK, column->OnDrawItem(task, tagRECT{0, 0, 50, 20}, 0x7777));
    // After the bogus handle, the same column still paints the plain mark through a real one.
    EXPECT_EQ(Cell(column, task), plain);
    alarm->OnDisconnect();
    // The column pointer is still held, but after OnDisconnect it leaves the cell untouched.
    EXPECT_EQ(Cell(column, task), kBackground);
}

TEST_F(AlarmAddIn, TheTreePaintsTheMarkInTheAlarmColumn)
{
    // Processing events lets the resize take effect before the column and row positions are used.
    frame->resize(1600, 800); // room for every column
    QCoreApplication::processEvents();
    Add(u"plain");
    CTask* marked = Add(u"marked", u"TRUE");
    Tree().RefreshTree();
    const TreeColumn* alarmColumn = nullptr;
    for (const TreeColumn& c : Tree().TreeColumns())
        if (c.handler) alarmColumn = &c;
    ASSERT_NE(alarmColumn, nullptr);
    const QImage shot = static_cast<QAbstractScrollArea*>(Tree().Window())->viewport()->grab().toImage();
    const tagRECT& row = marked->GetLayout().rowRect;
    // Column and row positions are in the tree's content; subtracting the scroll gives viewport
    // pixels, so a column from 1400 to 1460 with ScrollX 0 gives x = 1430.
    const int x = int(alarmColumn->left + alarmColumn->right) / 2 - int(Tree().ScrollX());
    const int y = int(row.top + row.bottom) / 2 - int(Tree().ScrollY());
    // Guards against reading a pixel outside the grab if the column or row lies off screen.
    ASSERT_TRUE(shot.rect().contains(x, y)) << x << "," << y << " in " << shot.width() << "x" << shot.height();
    EXPECT_EQ(shot.pixelColor(x, y), QColor(0xF2, 0xC2, 0x30));
}

// The file list and a notifier's socket recording what it is told.
class FileClose : public AlarmAddIn
{
  protected:
    // Reads the list back from its file, so the tests see what was written.
    std::vector<std::u16string> Listed() { return AlarmFileList::Read(AlarmFileList::FilePath()); }
};

TEST_F(FileClose, AMapWithMarksIsOfferedOnceAndYesWatchesIt)
{
    NotifierListener notifier;
    const std::u16string map = u"/maps/Plan.BNP";
    // From the cases below: "/maps/other.bnp" is still offered although "/maps/OTHER.bnp" is
    // listed, so listed paths match case by case, while "/maps/Plan.BNP" is offered, so the
    // extension test ignores case.
    ASSERT_EQ(0, AlarmFileList::Write(AlarmFileList::FilePath(), {u"/maps/listed.bnp", u"/maps/OTHER.bnp"}));
    Add(u"plain");
    CTask* marked = Add(u"marked", u"TRUE");
    CComPtr<IBNEvents> events(static_cast<IBNEvents*>(alarm.p));
    const std::string question = "BN Notifier: Watch this map for alarms?";
    // A map the notifier cannot read is never offered: its user hears, once, that its alarms will not ring.
    const auto unwatchable = [](const char* path) {
        return std::string("BN Notifier: \"") + path +
               "\" has topics marked for alarm, but the alarm notifier watches BNP documents (.bnp) only: their "
               "alarms will not ring. Save the map as a BNP document to be reminded of them.";
    };
    struct Case {
        const char16_t* path;
        std::vector<std::string> said;
    };
    // Every offer is declined, so the list must keep its two entries.
    messages.answer = bn::ui::MessageAnswer::No;
    // The second "/maps/a.bn" hears nothing: the warning for an unwatchable path is given once,
    // and "/maps/a.xml" getting its own shows it is kept per path.
    for (const Case& c : {Case{u"/maps/a.bn", {unwatchable("/maps/a.bn")}}, Case{u"/maps/a.xml", {unwatchable("/maps/a.xml")}},
                          Case{u"/maps/a.bn", {}}, Case{u"/maps/listed.bnp", {}}, Case{u"/maps/other.bnp", {question}},
                          Case{u"/maps/Plan.BNP", {question}}}) {
        messages.shown.clear();
        EXPECT_EQ(S_OK, events->OnFileClose(CComBSTR(c.path)));
        EXPECT_EQ(messages.shown, c.said) << bn::com::utf16ToUtf8(c.path);
    }
    // Next gives an empty string when nothing has arrived on the socket.
    EXPECT_EQ(notifier.Next(), "") << "No adds nothing";
    EXPECT_EQ(Listed().size(), 2u);

    messages.answer = bn::ui::MessageAnswer::Yes;
    // Yes appends the path after the existing entries and asks the notifier to reload.
    events->OnFileClose(CComBSTR(map));
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"/maps/listed.bnp", u"/maps/OTHER.bnp", map}));
    EXPECT_EQ(notifier.Next(), "reload\n");
    messages.shown.clear();
    events->OnFileClose(CComBSTR(map));
    EXPECT_TRUE(messages.shown.empty()) << "listed now";

    // No marks: nothing asked or said.
    Attributes(marked)->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"FALSE"));
    // With no marked topic even the non-BNP path gets no warning.
    events->OnFileClose(CComBSTR(u"/maps/new.bnp"));
    events->OnFileClose(CComBSTR(u"/maps/new.bn"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(notifier.Next(), "");
}

TEST_F(FileClose, ADamagedListIsKeptAsideAndYesKeepsEveryMapItNamed)
{
    NotifierListener notifier;
    // The end tag is missing.
    const std::string damaged =
        "<File xmlns=\"Parameters\"><File FilePath=\"/maps/Plan.bnp\"/><File FilePath=\"/maps/Other.bnp\"/>";
    // The damaged text is written raw, so only the reader sees it.
    std::ofstream(AlarmFileList::FilePath(), std::ios::binary) << damaged;
    Add(u"marked", u"TRUE");
    CComPtr<IBNEvents> events(static_cast<IBNEvents*>(alarm.p));
    messages.answer = bn::ui::MessageAnswer::Yes;
    // A map it names is watched: not offered.
    events->OnFileClose(CComBSTR(u"/maps/Other.bnp"));
    EXPECT_TRUE(messages.shown.empty());

    // Yes keeps both paths the damaged file named and adds the new one after them.
    events->OnFileClose(CComBSTR(u"/maps/New.bnp"));
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"/maps/Plan.bnp", u"/maps/Other.bnp", u"/maps/New.bnp"}));
    // The damaged text is kept unchanged beside the list, under the list's path plus ".bad".
    const std::string bad = AlarmFileList::FilePath().string() + ".bad";
    EXPECT_EQ(readFile(bad), damaged);
    // The first message is the offer, the second the report about the damaged list.
    ASSERT_EQ(messages.shown.size(), 2u);
    // rfind from 0 tests only for a prefix.
    EXPECT_EQ(messages.shown[1].rfind("BN Notifier: The list of maps watched for alarms could not be read whole.", 0), 0u)
        << messages.shown[1];
    EXPECT_NE(messages.shown[1].find(bad), std::string::npos) << messages.shown[1];
    EXPECT_EQ(notifier.Next(), "reload\n");
}

TEST_F(FileClose, AListThatCannotBeWrittenIsReportedAndNothingIsPosted)
{
    NotifierListener notifier;
    // A folder where the file should be makes the write fail while the offer still comes first.
    fs::create_directories(AlarmFileList::FilePath()); // a folder in the file's place
    Add(u"marked", u"TRUE");
    messages.answer = bn::ui::MessageAnswer::Yes;
    CComPtr<IBNEvents> events(static_cast<IBNEvents*>(alarm.p));
    events->OnFileClose(CComBSTR(u"/maps/Plan.bnp"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].rfind("BN Notifier: The list of maps watched for alarms could not be saved.", 0), 0u)
        << messages.shown[1];
    // No reload is posted when the list could not be saved.
    EXPECT_EQ(notifier.Next(), "");
}

TEST_F(AlarmAddIn, TheButtonAsksARunningNotifierToReplay)
{
    const AddInCommand& button = Command(gpToolBar);
    {
        // The listener lives only in this block, so the second press finds nobody listening.
        NotifierListener notifier;
        EXPECT_EQ(S_OK, button.command->OnCommand());
        EXPECT_EQ(notifier.Next(), "replay\n");
        EXPECT_EQ(notifier.Next(), "") << "one message";
        EXPECT_TRUE(messages.shown.empty());
    }
    // Nobody listens and no notifier lies beside this module: the user is told.
    ASSERT_FALSE(fs::exists(CShowNotifierCommand::NotifierProgram()));
    EXPECT_EQ(S_OK, button.command->OnCommand());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].rfind("BN Notifier: The alarm notifier could not be started.", 0), 0u)
        << messages.shown[0];
}

TEST_F(AlarmAddIn, TheComponentsButtonStartsTheNotifierBesideItsModule)
{
    // A copy of the module, a stand-in notifier beside it that leaves its argument count.
    const std::string folder = makeTempDir("program");
    fs::copy_file(binDir() + "/Belltower.so", folder + "/Belltower.so");
    const std::string mark = folder + "/started";
    // The count goes to a .tmp file renamed into place, so the poll below never reads a
    // half-written mark.
    std::ofstream(folder + "/BNNotify") << "#!/bin/sh\necho \"$#\" > '" << mark << ".tmp' && mv '" << mark << ".tmp' '"
                                        << mark << "'\n";
    // The script must be executable for the button to start it.
    fs::permissions(folder + "/BNNotify", fs::perms::owner_all);
    // Registering the copy is what lets the ProgID lookup below reach it.
    ASSERT_EQ(0, runProgram("bnregsvr", {folder + "/Belltower.so"}).status);
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Belltower.Alarm.1", &clsid));
    CComPtr<IBNAddOn> addIn;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, BN_UUIDOF(IBNAddOn),
                                     reinterpret_cast<void**>(&addIn.p)));
    ASSERT_EQ(S_OK, addIn->OnConnect(app));
    others.push_back(addIn);
    // Index 2 holds only while the fixture's add-in registers its two commands first.
    const AddInCommand& button = app->GetCommands()[2]; // the component's button, after our own two
    ASSERT_EQ(button.place, gpToolBar);
    EXPECT_EQ(S_OK, button.command->OnCommand());
    // Polls at most 100 times, 50 ms apart: five seconds in all.
    for (int i = 0; i < 100 && !fs::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The script writes $#, so "0" means no arguments were passed.
    EXPECT_EQ(readFile(mark), "0\n") << "started without arguments";
}

} // namespace
} // namespace bn::test
