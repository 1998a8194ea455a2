// Drawing objects without a window: hit tests, handles, moving and resizing, copies and the
// document's list operations.
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CTextObj.h"
#include "DrawTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a polygon from the points in order, passing nullptr as AddPoint's second argument, as
// every call in these tests does.
std::unique_ptr<CDrawPoly> Polygon(std::initializer_list<DrawPoint> points)
{
    auto poly = std::make_unique<CDrawPoly>();
    for (DrawPoint p : points)
        poly->AddPoint(p, nullptr);
    return poly;
}

// Tests the one-unit square at (x,y), so a hit means the object covers that single point.
bool HitAt(const CDrawObj& object, LONG x, LONG y)
{
    return object.Intersects({x, y, x + 1, y + 1});
}

} // namespace

TEST(DrawObjects, HitTestsFollowTheShape)
{
    drawtest::app();
    const CDrawRect rect({0, 0, 100, 60});
    const CDrawRect round({0, 0, 100, 60}, CDrawRect::roundRectangle);
    const CDrawRect ellipse({100, 60, 0, 0}, CDrawRect::ellipse);  // stored backwards
    const CDrawRect falling({0, 0, 100, 100}, CDrawRect::line);
    const CDrawRect rising({0, 100, 100, 0}, CDrawRect::line);
    const CDrawRect flat({0, 50, 100, 50}, CDrawRect::line);
    const CDrawRect upright({50, 100, 50, 0}, CDrawRect::line);
    const auto triangle = Polygon({{0, 0}, {100, 0}, {0, 100}});
    const auto twoPoints = Polygon({{0, 0}, {100, 100}});
    // As large as a drawing from outside may make it: hit-tested on its outline, not its pixels.
    const auto huge = Polygon({{0, 0}, {40000000, 0}, {0, 40000000}, {40000000, 40000000}});
    const CDrawRect hugeEllipse({-40000000, -40000000, 40000000, 40000000}, CDrawRect::ellipse);
    // Each case refers to one of the objects above, a point and whether that point must hit.
    struct Case {
        const char* name;
        const CDrawObj& object;
        LONG x, y;
        bool hit;
    } cases[] = {
        {"rectangle inside", rect, 50, 30, true},
        {"rectangle corner", rect, 0, 0, true},
        {"rectangle right edge is outside", rect, 100, 30, false},
        {"rounded rectangle misses its cut corner", round, 1, 1, false},
        {"rounded rectangle inside", round, 50, 1, true},
        {"ellipse centre", ellipse, 50, 30, true},
        {"ellipse misses its corner", ellipse, 2, 2, false},
        {"falling line on it", falling, 50, 50, true},
        {"falling line near it", falling, 58, 50, true},
        {"falling line far from it", falling, 80, 20, false},
        {"rising line on it", rising, 50, 50, true},
        {"rising line far from it", rising, 20, 20, false},
        {"flat line on it", flat, 40, 50, true},
        {"flat line beside its frame", flat, 40, 55, false},
        {"upright line on it", upright, 50, 40, true},
        {"upright line far from it", upright, 80, 40, false},
        {"polygon inside", *triangle, 10, 10, true},
        {"polygon outside its slope", *triangle, 80, 80, false},
        {"two-point polygon hits nothing", *twoPoints, 50, 50, false},
        {"huge crossed polygon, upper part", *huge, 20000000, 10, true},
        {"huge crossed polygon, between its parts", *huge, 10, 20000000, false},
        {"huge ellipse centre", hugeEllipse, 0, 0, true},
        {"huge ellipse misses its corner", hugeEllipse, 39999990, 39999990, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, HitAt(c.object, c.x, c.y)) << c.name;
}

TEST(DrawObjects, HandlesByShape)
{
    const CDrawRect rect({10, 20, 110, 80});
    // Eight handles run clockwise from the top-left corner: corners and edge midpoints, so handle
    // 5 is the bottom-right corner and 7 the bottom-left.
    EXPECT_EQ(8, rect.GetHandleCount());
    const DrawPoint expected[] = {{10, 20}, {60, 20}, {110, 20}, {110, 50}, {110, 80}, {60, 80}, {10, 80}, {10, 50}};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(expected[n - 1], rect.GetHandlePoint(n)) << n;
    EXPECT_EQ(DrawCursor::SizeNWSE, rect.GetHandleCursor(5));
    EXPECT_EQ(DrawCursor::SizeNESW, rect.GetHandleCursor(7));

    // Handle rectangles take their left and top edge, not their right and bottom.
    EXPECT_EQ(5, rect.HandleAt({107, 77}));
    // Handle 5 sits at (110,80). x from 107 through 112 hits it and 113 does not, so its box runs
    // from 107 up to, but not including, 113.
    EXPECT_EQ(5, rect.HandleAt({112, 82}));
    EXPECT_EQ(0, rect.HandleAt({113, 80}));

    const CDrawRect line({100, 100, 10, 10}, CDrawRect::line);
    EXPECT_EQ(2, line.GetHandleCount());
    // A line stored backwards keeps that order: its second handle is the stored end point (10,10).
    EXPECT_EQ((DrawPoint{10, 10}), line.GetHandlePoint(2));

    const CDrawRect round({0, 0, 100, 60}, CDrawRect::roundRectangle);
    EXPECT_EQ(9, round.GetHandleCount());
    // The ninth handle is 8 units in from the bottom-right corner: 100-8 and 60-8.
    EXPECT_EQ((DrawPoint{92, 52}), round.GetHandlePoint(9));
    EXPECT_EQ(DrawCursor::SizeAll, round.GetHandleCursor(9));

    const auto poly = Polygon({{5, 5}, {50, 8}, {20, 40}});
    // A polygon has one handle per point.
    EXPECT_EQ(3, poly->GetHandleCount());
    EXPECT_EQ((DrawPoint{50, 8}), poly->GetHandlePoint(2));
}

TEST(DrawObjects, DraggingHandles)
{
    CDrawRect rect({10, 10, 50, 50});
    // Handle 1 moves the top-left corner. Handle 4, the right middle, moves only the right edge,
    // so the y of 99 is ignored.
    rect.MoveHandleTo(1, {0, 5}, nullptr);
    EXPECT_EQ((DrawRect{0, 5, 50, 50}), rect.GetPosition());
    rect.MoveHandleTo(4, {70, 99}, nullptr);
    EXPECT_EQ((DrawRect{0, 5, 70, 50}), rect.GetPosition());

    // A line's second handle is its end point.
    CDrawRect line({0, 0, 10, 10}, CDrawRect::line);
    line.MoveHandleTo(2, {30, 40}, nullptr);
    EXPECT_EQ((DrawRect{0, 0, 30, 40}), line.GetPosition());

    // The corner handle of a rounded rectangle changes the roundness only, within the lower right
    // quarter.
    CDrawRect round({0, 0, 100, 60}, CDrawRect::roundRectangle);
    // Far outside the rectangle, the roundness drops to (2,2); at or past the top-left corner it
    // grows to the full 100 by 60, and the position stays the same throughout.
    round.MoveHandleTo(9, {500, 500}, nullptr);
    EXPECT_EQ((DrawPoint{2, 2}), round.GetRoundness());
    round.MoveHandleTo(9, {-50, -50}, nullptr);
    EXPECT_EQ((DrawPoint{100, 60}), round.GetRoundness());
    EXPECT_EQ((DrawRect{0, 0, 100, 60}), round.GetPosition());

    auto poly = Polygon({{0, 0}, {10, 0}, {0, 10}});
    // Moving point 2 to (40,-5) widens the bounds to {0,-5,40,10}, which is 40 by 15. MoveTo a 40
    // by 15 rectangle at (10,10) shifts every point by (10,15), so (0,0) becomes (10,15).
    poly->MoveHandleTo(2, {40, -5}, nullptr);
    EXPECT_EQ((DrawRect{0, -5, 40, 10}), poly->GetPosition());
    poly->MoveTo({10, 10, 50, 25}, nullptr);
    EXPECT_EQ((DrawPoint{10, 15}), poly->GetPoints()[0]);
}

TEST(DrawObjects, PolygonPoints)
{
    auto poly = Polygon({{0, 0}, {4, 4}});
    // Two points start with room for 10. Nine more make 11, which grows the room to 20, and the
    // bounds reach x 18 from the last added point.
    poly->AddPoint({4, 4}, nullptr);  // the same as the last: nothing changes
    EXPECT_EQ(2, poly->GetPointCount());
    EXPECT_EQ(10, poly->GetAllocatedCount());
    for (LONG i = 0; i < 9; ++i)
        poly->AddPoint({10 + i, 0}, nullptr);
    EXPECT_EQ(11, poly->GetPointCount());
    EXPECT_EQ(20, poly->GetAllocatedCount());
    EXPECT_EQ((DrawRect{0, 0, 18, 4}), poly->GetPosition());
}

TEST(DrawObjects, OutlineAndFillSwitches)
{
    CDrawDoc doc;
    CDrawObj* rect = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 5, 5}));
    // The modified flag is cleared first, so the final check shows that the outline switch marks
    // the document.
    doc.SetModifiedFlag(false);
    // Switching the outline off returns false and leaves a pen width of 0; switching it back on
    // returns true with a width of 1.
    EXPECT_FALSE(rect->SetNoOutline(true));
    EXPECT_EQ((DrawPoint{0, 0}), rect->GetPen().width);
    EXPECT_TRUE(rect->SetNoOutline(false));
    EXPECT_EQ((DrawPoint{1, 1}), rect->GetPen().width);
    EXPECT_TRUE(doc.IsModified());

    // A line cannot be filled, an image can be neither filled nor outlined, and an embedded object
    // cannot be outlined.
    EXPECT_FALSE(CDrawRect({}, CDrawRect::line).CanFill());
    const CDrawImage image({}, DrawPicture());
    EXPECT_FALSE(image.CanFill());
    EXPECT_FALSE(image.CanOutline());
    EXPECT_FALSE(CDrawOleObj().CanOutline());
}

TEST(DrawObjects, DocumentListOperations)
{
    CDrawDoc doc;
    // An empty document has an all-zero extent.
    EXPECT_EQ((DrawRect{0, 0, 0, 0}), doc.GetObjectsExtent());
    CDrawObj* lower = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 50, 50}));
    CDrawObj* upper = doc.Add(std::make_unique<CDrawRect>(DrawRect{60, 40, 20, 20}));
    doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 90, 200, 90}, CDrawRect::line));
    // The upper rectangle is stored backwards and still covers (30,30). The object added last wins
    // where objects overlap, and (150,10) is off every shape, including the line at y 90.
    EXPECT_EQ(upper, doc.ObjectAtPoint({30, 30}));  // the upper of two
    EXPECT_EQ(lower, doc.ObjectAtPoint({10, 10}));
    EXPECT_EQ(nullptr, doc.ObjectAtPoint({150, 10}));
    EXPECT_EQ((DrawRect{0, 0, 200, 90}), doc.GetObjectsExtent());

    // Moving the upper rectangle to index 0 puts it beneath the other, so (30,30) now finds the
    // lower one.
    doc.MoveObjectTo(upper, 0);
    EXPECT_EQ(lower, doc.ObjectAtPoint({30, 30}));
    // Remove hands back ownership. A second Remove of the same object returns null and leaves the
    // count at two.
    std::unique_ptr<CDrawObj> taken = doc.Remove(lower);
    EXPECT_EQ(lower, taken.get());
    EXPECT_EQ(2, doc.GetObjectCount());
    EXPECT_EQ(nullptr, doc.Remove(lower));
}

TEST(DrawObjects, CopyObjectsToReplacesTheTargetsObjectsAndKeepsItsBackground)
{
    drawtest::app();
    CDrawDoc source, target;
    source.Add(std::make_unique<CDrawRect>(DrawRect{1, 1, 5, 5}));
    auto box = std::make_unique<CTextObj>(DrawPoint{3, 3}, u"note");
    source.Add(std::move(box));
    target.Add(std::make_unique<CDrawRect>(DrawRect{7, 7, 9, 9}, CDrawRect::ellipse));
    target.SetBackgroundImage(DrawPicture::FromPng(drawtest::MakePng(2, 2, 0xFFFFFF)));
    target.SetModifiedFlag(false);

    // The target's ellipse is replaced by copies of the source's two objects. Each copy is a new
    // object belonging to the target, the text box keeps its text, and the target's background
    // image stays.
    source.CopyObjectsTo(target);
    ASSERT_EQ(2, target.GetObjectCount());
    EXPECT_NE(source.GetObjects()[0].get(), target.GetObjects()[0].get());
    EXPECT_EQ(&target, target.GetObjects()[1]->GetDocument());
    EXPECT_EQ(u"note", dynamic_cast<CTextObj&>(*target.GetObjects()[1]).GetText());
    EXPECT_FALSE(target.GetBackground().GetImage().IsNull());
    EXPECT_FALSE(target.IsModified()) << "a copy (an undo) is no edit of the notes pane";
}

TEST(DrawObjects, EmbeddedObjectSizesAfterItsExtent)
{
    auto object = std::make_unique<CDrawOleObj>(DrawRect{10, 10, 10, 10});
    object->SetClientItem(CDrawItem::FromPayload({'B', 'N', 'E', 'F', 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0}));
    ASSERT_FALSE(object->GetClientItem()->IsForeign());
    // The first UpdateExtent resizes the object from its top-left corner to 100 by 70 and returns
    // true; a second call finds nothing to change.
    EXPECT_TRUE(object->GetClientItem()->UpdateExtent());
    EXPECT_EQ((DrawRect{10, 10, 110, 80}), object->GetPosition());
    EXPECT_FALSE(object->GetClientItem()->UpdateExtent());  // unchanged

    // A stored extent with one zero side counts as new instead of dividing by zero.
    CDrawDoc doc;
    const std::vector<BYTE> blob = drawtest::Blob()
                                       .L(2).L(9).Base(0, 0, 300, 300).Ls({1000, 0})
                                       .L(18).Raw({'B', 'N', 'E', 'F', 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0})
                                       .EmptyBackground().bytes;
    doc.LoadObjects(blob);
    // GetLoadError is printed only if loading yields no object.
    ASSERT_EQ(1, doc.GetObjectCount()) << doc.GetLoadError();
    auto& read = dynamic_cast<CDrawOleObj&>(*doc.GetObjects()[0]);
    EXPECT_TRUE(read.GetClientItem()->UpdateExtent());
    // After the update the loaded object takes the same 100 by 70 size, at its stored origin.
    EXPECT_EQ((DrawRect{0, 0, 100, 70}), read.GetPosition());
}
