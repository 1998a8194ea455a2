/*
 * Tests the notifier's alarm pop-ups: where AlarmWindowPlace puts each stack slot and how opaque a
 * transparency makes them. It checks how a CNotifyFrame's windows restack when one closes or is
 * dragged, when their timers close them, and what they draw. The fixture writes settings and one
 * map with a task per name, then waits for the frame to settle. Drag acts as a user would, through
 * raw mouse events.
 */
#include "Addins/Alarm/notify/AlarmWindowPlace.h"
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "NotifyFixture.h"

#include <QMouseEvent>
#include <QTest>

namespace
{

using bn::test::NotifyTest;

class AlarmWindows : public NotifyTest
{
  protected:
    // A frame whose replay opened one pop-up per name, in order.
    std::unique_ptr<CNotifyFrame> FrameWith(const std::vector<std::u16string>& names, DWORD showSec = 0,
                                            DWORD transparency = 0)
    {
        Settings(0, 1, 1, showSec, transparency);
        std::u16string tasks;
        int id = 0;
        for (const std::u16string& name : names)
            tasks += Task(++id, name);
        List({Map("stack.bnp", tasks)});
        auto frame = std::make_unique<CNotifyFrame>();
        EXPECT_TRUE(Settle(*frame));
        EXPECT_EQ(frame->AlarmWindows().size(), names.size());
        return frame;
    }
    // This is the place of a slot on the real screen area, to compare with where the frame put a
    // window.
    static QPoint Slot(int slot) { return AlarmWindowPlace::Of(AlarmWindowPlace::ScreenArea(), slot); }
    // The user drags the window by its title strip by `by`.
    static void Drag(CAlarmWindow* window, const QPoint& by)
    {
        // The point (100, 10) lies in the title strip, where the drawing test finds the strip
        // colour at (150, 10).
        const QPoint grab(100, 10);
        const QPoint start = window->mapToGlobal(grab);
        QMouseEvent press(QEvent::MouseButtonPress, grab, start, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(window, &press);
        // During the move no button changes, so the event's button is NoButton while the held
        // buttons still include the left one.
        QMouseEvent move(QEvent::MouseMove, grab + by, start + by, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(window, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, grab + by, start + by, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(window, &release);
    }
};

TEST_F(AlarmWindows, SlotsFillAColumnFromTheBottomRightAndThenTheNextToTheLeft)
{
    // 300 pixels fit three 95-pixel pop-ups, so slots 0 to 2 form the right column and slot 3
    // starts the next column.
    const QRect area(10, 20, 1000, 300); // three pop-ups high
    struct Case {
        int slot;
        QPoint at;
    };
    // x is the right edge less 328 per column: 10 + 1000 - 328 = 682, then 354 and 26. y is the
    // bottom less 95 per row: 20 + 300 - 95 = 225, then 130 and 35.
    const Case cases[] = {{0, {682, 225}}, {1, {682, 130}}, {2, {682, 35}}, {3, {354, 225}}, {5, {354, 35}}, {6, {26, 225}}};
    for (const Case& c : cases)
        EXPECT_EQ(AlarmWindowPlace::Of(area, c.slot), c.at) << c.slot;
    // No pop-up fits in 50 pixels, yet a column still takes one. Slot 1 therefore goes one column
    // left, to 72 - 328 = -256, at 50 - 95 = -45.
    EXPECT_EQ(AlarmWindowPlace::Of(QRect(0, 0, 400, 50), 1), QPoint(-256, -45)) << "a screen lower than a pop-up";
}

TEST_F(AlarmWindows, OpacityFollowsTransparencyButNeverVanishes)
{
    // Opacity is 255 scaled by the part that is not transparent, rounded down: 50 gives 127.5, so
    // 127. 90 gives 25.5, so 25, and anything above 90 stays at 25.
    const std::pair<DWORD, int> cases[] = {{0, 255}, {50, 127}, {90, 25}, {100, 25}, {4294967295u, 25}};
    for (const auto& [transparency, opacity] : cases)
        EXPECT_EQ(AlarmWindowPlace::Opacity(transparency), opacity) << transparency;
    auto frame = FrameWith({u"half"}, 0, 50);
    EXPECT_NEAR(frame->AlarmWindows()[0]->windowOpacity(), 127 / 255.0, 0.01);
}

TEST_F(AlarmWindows, TheStackClosesUpBelowClosedAndDraggedWindows)
{
    // With a 30-second pop-up time, each timer interval is 30000 ms.
    auto frame = FrameWith({u"bottom", u"middle", u"top", u"fourth"}, 30);
    std::vector<CAlarmWindow*> shown = frame->AlarmWindows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i]->Slot(), i);
        EXPECT_EQ(shown[i]->pos(), Slot(i)) << i;
        EXPECT_TRUE(shown[i]->isVisible());
        EXPECT_TRUE(shown[i]->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                      Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(shown[i]->size(), QSize(328, 95));
        EXPECT_EQ(shown[i]->TimerInterval(), 30000);
    }
    // The bottom one closes: the others come down one place.
    QTest::mouseClick(shown[0], Qt::LeftButton, {}, CAlarmWindow::CloseArea().center());
    EXPECT_FALSE(shown[0]->isVisible());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(shown[i]->pos(), Slot(i - 1)) << i;

    // The (new) middle one is dragged away: the ones above come down, it stays where it was put
    // and no longer closes by itself.
    const QPoint dropped = shown[2]->pos() + QPoint(-200, -150);
    Drag(shown[2], {-200, -150});
    EXPECT_EQ(shown[2]->pos(), dropped);
    EXPECT_EQ(shown[2]->Slot(), -1);
    EXPECT_FALSE(shown[2]->IsTimerRunning());
    EXPECT_EQ(shown[1]->pos(), Slot(0));
    EXPECT_EQ(shown[3]->pos(), Slot(1));
    EXPECT_TRUE(shown[3]->IsTimerRunning());

    // A later restack (the bottom one closes) leaves the dragged one alone, and so do the window
    // manager's late reports of the moves.
    QTest::mouseClick(shown[1], Qt::LeftButton, {}, CAlarmWindow::CloseArea().center());
    EXPECT_EQ(shown[3]->pos(), Slot(0));
    EXPECT_EQ(shown[3]->Slot(), 0);
    EXPECT_EQ(shown[2]->pos(), dropped);
    // The event reports a move from slot 1 to slot 0 after the restack has happened. It must leave
    // the window's slot unchanged.
    QMoveEvent late(Slot(0), Slot(1));
    QApplication::sendEvent(shown[3], &late);
    EXPECT_EQ(shown[3]->Slot(), 0);

    // The two closed ones come back above the stack.
    frame->ReplayAlarms();
    ASSERT_TRUE(Settle(*frame));
    ASSERT_EQ(frame->AlarmWindows().size(), 4u);
    // Slot 0 holds shown[3] and the dragged window has no slot, so the two reopened pop-ups take
    // slots 1 and 2.
    EXPECT_EQ(frame->AlarmWindows()[2]->pos(), Slot(1));
    EXPECT_EQ(frame->AlarmWindows()[3]->pos(), Slot(2));
}

TEST_F(AlarmWindows, TheTimerClosesUnlessItIsZeroOrThePopupIsPinned)
{
    {
        // A time of 0 starts no timer, so the pop-up stays until it is closed.
        auto frame = FrameWith({u"stays"}, 0);
        EXPECT_FALSE(frame->AlarmWindows()[0]->IsTimerRunning());
    }
    auto frame = FrameWith({u"goes", u"pinned"}, 1);
    CAlarmWindow* goes = frame->AlarmWindows()[0];
    CAlarmWindow* pinned = frame->AlarmWindows()[1];
    QTest::mouseClick(pinned, Qt::LeftButton, {}, CAlarmWindow::PinArea().center());
    EXPECT_TRUE(pinned->IsPinned());
    // A pinned pop-up is not dragged either.
    const QPoint at = pinned->pos();
    Drag(pinned, {-50, -50});
    EXPECT_EQ(pinned->pos(), at);
    // With a 1-second time the unpinned pop-up is destroyed within the 3000 ms allowed. The pinned
    // one then moves down to slot 0.
    QTRY_VERIFY_WITH_TIMEOUT(goes->IsDestroyed(), 3000);
    EXPECT_FALSE(pinned->IsDestroyed());
    EXPECT_EQ(pinned->pos(), Slot(0));
    // The window manager's close (Alt+F4) is ignored.
    EXPECT_FALSE(pinned->close());
    EXPECT_TRUE(pinned->isVisible());
}

TEST_F(AlarmWindows, ItIsDrawnInTheColoursOfItsParts)
{
    auto frame = FrameWith({u"A caption long enough to need more lines than the pop-up has room for, so that its end "
                            u"is cut off with an ellipsis at a word boundary inside the box"});
    CAlarmWindow* window = frame->AlarmWindows()[0];
    const QImage image = window->Render();
    // (0, 0) and (327, 94) are opposite corners of the 328 by 95 window.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(150, 150, 150)) << "border";
    EXPECT_EQ(image.pixelColor(150, 10), QColor(155, 183, 246)) << "title strip";
    EXPECT_EQ(image.pixelColor(30, 85), QColor(238, 242, 251)) << "body";
    EXPECT_EQ(image.pixelColor(327, 94), QColor(150, 150, 150)) << "border";
    bool hintRed = false;
    for (int x = 50; x < 327 && !hintRed; ++x)
        for (int y = 77; y < 94 && !hintRed; ++y)
            hintRed = image.pixelColor(x, y) == QColor(100, 0, 0);
    EXPECT_TRUE(hintRed) << "the hint is written in red 100";
    bool captionBlack = false;
    // The caption is looked for in the 267 by 40 box at (50, 32), the size CaptionLines is given
    // in the next test. Row 74 lies below that box.
    for (int x = 50; x < 317 && !captionBlack; ++x)
        for (int y = 32; y < 72 && !captionBlack; ++y)
            captionBlack = image.pixelColor(x, y) == Qt::black;
    EXPECT_TRUE(captionBlack);
    // Nothing of the caption below its box.
    for (int x = 50; x < 170; ++x)
        EXPECT_EQ(image.pixelColor(x, 74), QColor(238, 242, 251)) << x;
}

} // namespace

namespace
{

TEST_F(AlarmWindows, ALongCaptionEndsInAnEllipsisInsideItsBox)
{
    const QFont font = QApplication::font();
    // The lines must fit 40 pixels at the font's line spacing and 267 pixels in width. A caption
    // too long for that ends its last line in U+2026, the horizontal ellipsis.
    const QSize box(267, 40);
    const QStringList shortLines = CAlarmWindow::CaptionLines(font, "Call the bank", box);
    EXPECT_EQ(shortLines, QStringList{"Call the bank"});
    const QString longCaption = QString("word ").repeated(60).trimmed();
    const QStringList lines = CAlarmWindow::CaptionLines(font, longCaption, box);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size() * QFontMetrics(font).lineSpacing(), box.height());
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), box.width()) << line.toStdString();
}

} // namespace
