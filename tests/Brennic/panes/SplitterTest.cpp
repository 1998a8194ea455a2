// The splitter offscreen: first layout from the minimums, a drag kept in the profile, clamping of
// a kept position that no longer fits, Esc during a drag, separate ids and resizing.
#include "Brennic/panes/CSSplitter.h"
#include "platform/registry/Key.h"
#include "support/QtApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Base classes are constructed before members, so whatever QtAppFirst sets up exists before parent
// is made.
class SplitterTest : public ::testing::Test, public bn::test::QtAppFirst
{
  protected:
    // A splitter in a parent of 400 x 300 with two fresh panes.
    std::unique_ptr<CSSplitter> Make(unsigned style, unsigned id, int firstMin = 100, int secondMin = 100,
                                     QRect rect = QRect(0, 0, 400, 300))
    {
        parent.resize(rect.size());
        parent.show(); // resizes reach a shown splitter at once
        auto splitter = std::make_unique<CSSplitter>();
        splitter->Create(style, &parent, new QWidget, new QWidget, id, rect, firstMin, secondMin);
        return splitter;
    }
    // Reads the kept position from the splitter's profile key, giving 0 when the key does not
    // open.
    static DWORD Stored(bool vertical, unsigned id)
    {
        bn::reg::Key key;
        DWORD value = 0;
        if (key.open(HKEY_CURRENT_USER, CSSplitter::ProfileKey(vertical, id)) == ERROR_SUCCESS)
            key.queryDword(vertical ? u"VertSplitPos" : u"HorizSplitPos", value);
        return value;
    }
    // One press, one move and one release make up a single full drag.
    void Drag(CSSplitter& s, QPoint from, QPoint to)
    {
        QTest::mousePress(&s, Qt::LeftButton, {}, from);
        QTest::mouseMove(&s, to);
        QTest::mouseRelease(&s, Qt::LeftButton, {}, to);
    }

    QWidget parent;
};

TEST_F(SplitterTest, AVerticalDragToX150IsKeptAs148)
{
    {
        auto s = Make(CSSplitter::VerticalSplit, 501);
        EXPECT_EQ(s->LeftWidth(), 200); // twice the minimum
        EXPECT_EQ(s->LeftRect(), QRect(0, 0, 200, 300));
        // The bar covers x = 200 to 203, so it is 4 pixels wide, and the right pane gets 400 − 204
        // = 196.
        EXPECT_EQ(s->RightRect(), QRect(204, 0, 196, 300));
        // The grab point is 2 pixels inside the bar, and that offset comes off the drop point: 150
        // − 2 = 148.
        Drag(*s, QPoint(202, 50), QPoint(150, 50));
        EXPECT_EQ(s->LeftWidth(), 148);
    }
    // Checked once the splitter is gone. A new splitter with the same id starts from the kept
    // value, while another id keeps its own.
    EXPECT_EQ(Stored(true, 501), 148u);
    auto again = Make(CSSplitter::VerticalSplit, 501);
    EXPECT_EQ(again->LeftWidth(), 148);
    auto other = Make(CSSplitter::VerticalSplit, 502); // its own position
    EXPECT_EQ(other->LeftWidth(), 200);
}

TEST_F(SplitterTest, DragsStopAtTheMinimums)
{
    auto s = Make(CSSplitter::VerticalSplit, 503);
    Drag(*s, QPoint(202, 50), QPoint(390, 50));
    // A drag far to the right stops where the right pane keeps its 100 minimum: x = 298 is the
    // first column after the left pane.
    EXPECT_EQ(s->LeftRect().right() + 1, 400 - 100 - 2);
    Drag(*s, QPoint(s->VerticalBar().center().x(), 50), QPoint(5, 50));
    EXPECT_EQ(s->LeftWidth(), 98);
}

TEST_F(SplitterTest, EscapeCancelsADragAndGivesTheFocusBack)
{
    // A focusable child holds the focus before the drag, so the test can see it come back after
    // Escape.
    QWidget* focus = new QWidget(&parent);
    focus->setFocusPolicy(Qt::StrongFocus);
    parent.show();
    parent.activateWindow();
    // Keyboard focus needs an active window, so the test waits for one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    auto s = Make(CSSplitter::HorizontalSplit, 504);
    focus->setFocus();
    const QRect bottom = s->BottomRect();
    QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(50, s->HorizontalBar().center().y()));
    QTest::mouseMove(s.get(), QPoint(50, 120));
    EXPECT_TRUE(s->IsDragging());
    QTest::keyClick(s.get(), Qt::Key_Escape);
    EXPECT_FALSE(s->IsDragging());
    // Escape puts the bar back, and the bottom pane has its rectangle from before the drag.
    EXPECT_EQ(s->BottomRect(), bottom);
    EXPECT_EQ(QApplication::focusWidget(), focus);
}

TEST_F(SplitterTest, AStalePositionIsClampedOnCreationAndResize)
{
    {
        bn::reg::Key key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, CSSplitter::ProfileKey(true, 505)), ERROR_SUCCESS);
        key.setDword(u"VertSplitPos", 5000);
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, CSSplitter::ProfileKey(false, 506)), ERROR_SUCCESS);
        key.setDword(u"HorizSplitPos", 5000);
    }
    auto v = Make(CSSplitter::VerticalSplit, 505);
    // Clamped on creation to 298, leaving 400 − 298 − 4 = 98 for the right pane after the bar.
    EXPECT_EQ(v->LeftWidth(), 400 - 100 - 2);
    EXPECT_EQ(v->RightRect().width(), 98);
    auto h = Make(CSSplitter::HorizontalSplit, 506);
    EXPECT_EQ(h->TopRect().top(), 0);
    EXPECT_GE(h->TopRect().height(), 100 - 2 - 4);
    // Growing keeps the left width and the bottom height; shrinking clamps them.
    v->resize(600, 300);
    // Growing from 400 to 600 wide keeps the left width at 298.
    EXPECT_EQ(v->LeftWidth(), 298);
    h->resize(400, 500);
    const int bottom = h->BottomHeight();
    h->resize(400, 600);
    EXPECT_EQ(h->BottomHeight(), bottom);
    v->resize(250, 300);
    // Shrinking to 250 clamps again: 250 − 100 − 2 = 148.
    EXPECT_EQ(v->LeftWidth(), 250 - 100 - 2);
}

TEST_F(SplitterTest, ASizeTooSmallForBothPanesLeavesTheKeptPositionAlone)
{
    // Made before its window has a size (as the template bar makes it), then laid out for real.
    auto h = Make(CSSplitter::HorizontalSplit, 508, 100, 100, QRect(0, 0, 100, 30));
    auto v = Make(CSSplitter::VerticalSplit, 509, 100, 100, QRect(0, 0, 100, 30));
    h->resize(250, 800);
    v->resize(800, 250);
    // After the real resize, both splitters hold the default of twice the minimum, 200, which the
    // first 100 × 30 rectangle had no room for.
    EXPECT_EQ(h->BottomHeight(), 200);
    EXPECT_EQ(h->BottomRect().height(), 200);
    EXPECT_EQ(v->LeftWidth(), 200);
    EXPECT_EQ(v->LeftRect().width(), 200);
}

TEST_F(SplitterTest, AHorizontalSplitKeepsTheBottomHeight)
{
    {
        // With a top minimum of 50 and a bottom minimum of 100, the bottom pane starts at 200,
        // twice its minimum. The top gets 96, above a 4-pixel bar at 96 to 99.
        auto s = Make(CSSplitter::HorizontalSplit, 507, 50);
        EXPECT_EQ(s->BottomHeight(), 200);
        EXPECT_EQ(s->BottomRect(), QRect(0, 100, 400, 200));
        EXPECT_EQ(s->TopRect(), QRect(0, 0, 400, 96));
        Drag(*s, QPoint(50, s->HorizontalBar().center().y()), QPoint(50, 150));
        // After the drop at y = 150, the bottom pane starts at 152 and is 148 high. That height is
        // what goes into the profile.
        EXPECT_EQ(s->BottomRect(), QRect(0, 152, 400, 148));
    }
    EXPECT_EQ(Stored(false, 507), 148u);
}

} // namespace
