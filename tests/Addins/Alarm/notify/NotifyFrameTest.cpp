/*
 * Drives the notifier's main window, CNotifyFrame, through the NotifyTest fixture. Each test
 * writes maps and a watched list, builds the frame, waits with Settle until it has read them, then
 * checks the window, its list, menus, timer and pop-ups. Message boxes and file dialogs go through
 * the fixture's boxes and files records, so a test reads what would have been shown and gives file
 * choices ahead of a call. The link test connects a NotifierServer's reload and replay signals to
 * the frame before posting through NotifierLink.
 */
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "Addins/Alarm/notify/NotifierServer.h"
#include "Addins/Alarm/notify/NotifierStart.h"
#include "Addins/Alarm/notify/NotifyTray.h"
#include "NotifyFixture.h"
#include "platform/win/NamedMutex.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using bn::test::NotifyTest;
using bn::ui::MessageIcon;

// Flattens each top-level row into "name | tasks | description", so a whole list compares as one
// QStringList.
QStringList Rows(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
    }
    return rows;
}

// Turns the fixture's UTF-16 paths into QString, so they compare with item and message text.
QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Holding the instance lock in this process makes NotifierStart::Run see a notifier already
// running, so it shows one information box and returns 0 without opening a window.
TEST_F(NotifyTest, ASecondStartSaysSoAndEndsWithZero)
{
    bn::win::NamedMutex running(NotifierLink::InstanceLockName);
    // If the lock is already taken the test stops, because Run's answer would then not depend on
    // this mutex.
    ASSERT_TRUE(running.tryLock());
    EXPECT_EQ(NotifierStart::Run(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Application is already started");
    EXPECT_EQ(boxes.shown[0].caption, "Notify addin for BN 4.0 Pro");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Information);
}

TEST_F(NotifyTest, TheWindowHasItsListMenusAndStatusAndShowsWithoutATray)
{
    const std::u16string map = Map("plan.bnp", Task(1, u"due", u"1/1/2027"));
    List({map});
    CNotifyFrame frame;
    // Settle waits for the frame's background read, so the list is not checked while still empty.
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(frame.windowTitle(), "Notify addin for BN 4.0 Pro");
    // 700 by 400 is the inner geometry, while frameGeometry below also covers the title bar and
    // borders.
    EXPECT_EQ(frame.geometry().size(), QSize(700, 400));
    // Its frame, not its contents, at the top left of the screen: a title bar stays on the screen.
    EXPECT_EQ(frame.frameGeometry().topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    // Offscreen there is no tray: the window is the way in, and its close box keeps it reachable.
    ASSERT_FALSE(NotifyTray::Available());
    EXPECT_TRUE(frame.isVisible());
    // With no tray, close leaves the window shown.
    frame.close();
    EXPECT_TRUE(frame.isVisible());

    const QTreeWidget* list = frame.List();
    ASSERT_EQ(list->columnCount(), 3);
    const QTreeWidgetItem* header = list->headerItem();
    EXPECT_EQ(header->text(0), "File name");
    EXPECT_EQ(header->text(1), "Tasks");
    EXPECT_EQ(header->text(2), "Description");
    // The first two widths are fixed and the last column stretches over the rest, so only a lower
    // bound is checked for it.
    EXPECT_EQ(list->columnWidth(0), 350);
    EXPECT_EQ(list->columnWidth(1), 50);
    EXPECT_GE(list->columnWidth(2), 250);
    EXPECT_EQ(list->header()->length(), list->viewport()->width()) << "the header leaves no blank strip";
    EXPECT_EQ(Rows(list), QStringList{Q(map) + " | 1 | Plan"});

    QStringList menus;
    // Each menu becomes "title: item\tshortcut, ..." with "-" for separators, so one comparison
    // checks order, text, mnemonics and shortcuts. Items with no shortcut keep a trailing tab.
    for (QAction* menu : frame.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions())
            items << (item->isSeparator() ? QString("-") : item->text() + "\t" + item->shortcut().toString());
        menus << menu->text() + ": " + items.join(", ");
    }
    EXPECT_EQ(menus, (QStringList{"&File: Add...\tIns, Remove\tDel, -, Replay\tF5, -, E&xit\t",
                                  "&Options: Preferences...\t", "&Help: &About...\t"}));
    // Actions are looked up by numeric id, and each id is checked by its status tip.
    EXPECT_EQ(frame.Action(32772)->statusTip(), "Add file to the list");
    EXPECT_EQ(frame.Action(32773)->statusTip(), "Remove file from the list");
    EXPECT_EQ(frame.Action(32774)->statusTip(), "Change preferences of the application");
    EXPECT_EQ(frame.Action(32776)->statusTip(), "Replay events");
    EXPECT_NE(frame.statusBar()->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>()->text(), "Ready");
    // Remove waits for a selected row.
    EXPECT_FALSE(frame.Action(32773)->isEnabled());
    // Selecting the first row enables the removing action without removing anything.
    frame.List()->setCurrentItem(frame.List()->topLevelItem(0));
    EXPECT_TRUE(frame.Action(32773)->isEnabled());
    EXPECT_TRUE(frame.RefreshTimer().isActive());
    EXPECT_EQ(frame.RefreshTimer().interval(), 60 * 60000);
}

// A posted Reload makes the frame reread the list, and a posted Replay shows pop-ups again. Both
// arrive later through the event loop, so QTRY is used.
TEST_F(NotifyTest, TheLinkReloadsTheListAndReplays)
{
    Settings(0, 1);
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    NotifierServer server;
    ASSERT_TRUE(server.Listen());
    QObject::connect(&server, &NotifierServer::reload, &frame, &CNotifyFrame::OnReload);
    QObject::connect(&server, &NotifierServer::replay, &frame, &CNotifyFrame::OnReplay);
    // The frame starts on an empty list and the map is listed only afterwards, so its row can come
    // only from the reload.
    EXPECT_EQ(frame.List()->topLevelItemCount(), 0);

    const std::u16string map = Map("week.bnp", Task(7, u"Call the bank"));
    List({map});
    ASSERT_TRUE(NotifierLink::post(NotifierLink::Reload));
    QTRY_COMPARE(frame.List()->topLevelItemCount(), 1);
    ASSERT_EQ(frame.AlarmWindows().size(), 1u);
    CAlarmWindow* popup = frame.AlarmWindows()[0];
    EXPECT_EQ(popup->Caption(), "Call the bank");
    // The document name is the file name without .bnp.
    EXPECT_EQ(popup->DocumentName(), "week");

    // Clicking the close area destroys the pop-up and takes it off AlarmWindows at once.
    QTest::mouseClick(popup, Qt::LeftButton, {}, CAlarmWindow::CloseArea().center());
    EXPECT_TRUE(frame.AlarmWindows().empty());
    ASSERT_TRUE(NotifierLink::post(NotifierLink::Replay));
    QTRY_COMPARE(frame.AlarmWindows().size(), 1u);
    // Replay builds a new window rather than reusing the closed one.
    EXPECT_NE(frame.AlarmWindows()[0], popup);
}

TEST_F(NotifyTest, AddTakesMapsOnceAndSaysWhyItRefusesOthers)
{
    const std::u16string good = Map("good.bnp", Task(1, u"a") + Task(2, u"b"));
    // A copy of good whose name differs only in letter case.
    const std::u16string other = PathOf("GOOD.bnp");
    std::filesystem::copy_file(bn::com::utf16ToUtf8(good), bn::com::utf16ToUtf8(other));
    // Three maps that must be refused: text under a .bnp name, XML with the .bn extension, and an
    // archive that expands far past the allowed size.
    const std::string text = dir + "/text.bnp", plain = dir + "/plain.bn", bomb = dir + "/bomb.bnp";
    std::ofstream(text) << "not a zip archive";
    std::ofstream(plain) << "<project><tasks/></project>";
    bn::test::WriteZipBomb(bomb);
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    struct Case {
        std::u16string path;
        QString message; // empty: added
        QString reason;  // in the message too
    };
    // Order matters, because the duplicate must come after good was added. rows counts only the
    // cases that add a row, ending at 2.
    const Case cases[] = {
        {good, {}, {}},
        {good, "This file already exists", {}},
        {other, {}, {}}, // another case is another file
        {PathOf("text.bnp"), "That is not BNP file", {}},
        {PathOf("plain.bn"), "That is not BNP file", {}},
        {PathOf("bomb.bnp"), "That is not BNP file", "500.0 MB"},
    };
    size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(bn::com::utf16ToUtf8(c.path));
        boxes.shown.clear();
        // Each OnAdd takes the next prepared answer as the chosen path.
        files.answers = {Q(c.path)};
        frame.OnAdd();
        EXPECT_EQ(files.filters, QStringList{"bnp document(*.bnp)"});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
            ++rows;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].text.startsWith(c.message)) << boxes.shown[0].text.toStdString();
            // An empty reason is contained in any text, so only the bomb case really checks a
            // reason.
            EXPECT_TRUE(boxes.shown[0].text.contains(c.reason)) << boxes.shown[0].text.toStdString();
            EXPECT_EQ(boxes.shown[0].caption, "Notify addin for BN 4.0 Pro");
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Information);
        }
        EXPECT_EQ(size_t(frame.List()->topLevelItemCount()), rows);
    }
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{good, other}));
    // Row text comes after a background read, which Settle waits for.
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(Rows(frame.List())[0], Q(good) + " | 2 | Plan");
    // Cancel adds nothing.
    frame.OnAdd();
    // With no answers left the dialog counts as cancelled, so the count stays at 2.
    EXPECT_EQ(frame.List()->topLevelItemCount(), 2);
}

TEST_F(NotifyTest, RemoveTakesTheSelectedMapOffTheListAndNothingWithoutOne)
{
    const std::u16string first = Map("first.bnp", Task(1, u"a")), second = Map("second.bnp", Task(2, u"b"));
    List({first, second});
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    // The list file is compared byte for byte after OnRemove with no selection.
    const std::string before = bn::test::readFile(AlarmFileList::FilePath().string());
    frame.OnRemove();
    EXPECT_EQ(frame.List()->topLevelItemCount(), 2);
    EXPECT_EQ(bn::test::readFile(AlarmFileList::FilePath().string()), before);

    frame.List()->setCurrentItem(frame.List()->topLevelItem(0));
    // Triggering the action goes through the menu's path rather than calling OnRemove directly.
    frame.Action(32773)->trigger(); // Del
    EXPECT_EQ(Listed(), std::vector<std::u16string>{second});
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(Rows(frame.List()), QStringList{Q(second) + " | 1 | Plan"});
}

TEST_F(NotifyTest, ExitClosesThePopupsAndTheIconAndEndsWithOne)
{
    Settings(0, 1);
    List({Map("a.bnp", Task(1, u"one") + Task(2, u"two"))});
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    ASSERT_EQ(frame.AlarmWindows().size(), 2u);
    // OnExit runs from inside exec, so exec can return the code the frame ends the loop with.
    QTimer::singleShot(0, &frame, [&frame] { frame.OnExit(); });
    // 1 is the code Exit gives, unlike the 0 of a refused second start.
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_TRUE(frame.AlarmWindows().empty());
    EXPECT_FALSE(frame.Tray()->IsShown());
    EXPECT_FALSE(frame.isVisible());
}

} // namespace
