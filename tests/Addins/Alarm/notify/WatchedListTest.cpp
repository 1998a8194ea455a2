// The notifier and its list file: a list that cannot be read whole costs none of the maps it could
// name, a list beyond its caps is cut to them, and the maps are read away from the window's thread.
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "NotifyFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>

namespace
{

using bn::test::NotifyTest;

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

void WriteListFile(const std::string& text)
{
    std::ofstream(AlarmFileList::FilePath(), std::ios::binary | std::ios::trunc) << text;
}

TEST_F(NotifyTest, ADamagedListKeepsTheMapsItCouldNameIsKeptAsideAndIsToldOnce)
{
    Settings(0, 1);
    const std::u16string plan = Map("Plan.bnp", Task(1, u"plan")), other = Map("Other.bnp", Task(2, u"other"));
    const std::u16string third = Map("Third.bnp", Task(3, u"third"));
    // The end tag is missing.
    const std::string damaged = "<File xmlns=\"Parameters\"><File FilePath=\"" + bn::com::utf16ToUtf8(plan) +
                                "\"/><File FilePath=\"" + bn::com::utf16ToUtf8(other) + "\"/>";
    WriteListFile(damaged);
    const std::string bad = AlarmFileList::FilePath().string() + ".bad";

    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(frame.List()->topLevelItemCount(), 2);
    EXPECT_EQ(frame.AlarmWindows().size(), 2u);
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{plan, other}));
    EXPECT_EQ(bn::test::readFile(bad), damaged);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdString(bad))) << boxes.shown[0].text.toStdString();

    // Once: the list reads whole now.
    frame.OnReplay();
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(frame.AlarmWindows().size(), 2u);

    // Damaged again behind the notifier's back, then Add: the maps it named stay, with the new one.
    WriteListFile(damaged);
    files.answers = {Q(third)};
    frame.OnAdd();
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{plan, other, third}));
    EXPECT_EQ(bn::test::readFile(bad), damaged);
    EXPECT_EQ(bn::test::readFile(bad + ".1"), damaged);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.contains(QString::fromStdString(bad))) << boxes.shown[1].text.toStdString();
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(frame.List()->topLevelItemCount(), 3);
    EXPECT_EQ(frame.AlarmWindows().size(), 3u);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(NotifyTest, AHugeListIsReadAwayFromTheWindowAndCutToTheCap)
{
    std::vector<std::u16string> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back(PathOf("maps/missing " + std::to_string(i) + ".bnp"));
    const std::string text = AlarmFileList::Format(many);
    WriteListFile(text);

    CNotifyFrame frame;
    // The constructor came back before a map was read: the window's thread is free meanwhile.
    EXPECT_TRUE(frame.IsReading());
    EXPECT_EQ(frame.List()->topLevelItemCount(), 0);
    ASSERT_TRUE(Settle(frame));
    EXPECT_EQ(size_t(frame.List()->topLevelItemCount()), AlarmFileList::MaxMaps);
    EXPECT_EQ(Listed(), std::vector<std::u16string>(many.begin(), many.begin() + AlarmFileList::MaxMaps));
    EXPECT_LE(std::filesystem::file_size(AlarmFileList::FilePath()), AlarmFileList::MaxFileSize);
    EXPECT_EQ(bn::test::readFile(AlarmFileList::FilePath().string() + ".bad"), text) << "the whole list is kept";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("1000")) << boxes.shown[0].text.toStdString();
}

TEST_F(NotifyTest, TheEmptyListSaysWhatToDoAndAltOEnterOpensPreferences)
{
    List({});
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_TRUE(frame.EmptyListHint()->isVisible());
    EXPECT_TRUE(frame.EmptyListHint()->text().contains("File > Add...")) << frame.EmptyListHint()->text().toStdString();

    QTest::keyClick(&frame, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            dialog->reject();
        }
    });
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, "Preferences");

    const std::u16string map = Map("plan.bnp", Task(1, u"a"));
    files.answers = {Q(map)};
    frame.OnAdd();
    EXPECT_FALSE(frame.EmptyListHint()->isVisible());
}

} // namespace
