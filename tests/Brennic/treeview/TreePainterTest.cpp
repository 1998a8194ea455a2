// The painter's pixels, away from glyphs: header, bands of the selected, current and drop rows,
// caption positions and colours, expand buttons and stems, and an add-in column drawn by its handler.
// Rows are laid out by the fixed-pitch metrics (20 pixels a row); the image is the 800 x 150 client.
#include "TreeFixture.h"
#include "support/QtApp.h"

#include "Brennic/treeview/TreePainter.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "platform/win/DcHandle.h"

#include <QImage>
#include <QPainter>

namespace
{

using namespace bn::test;

// Fills its cell, and 10 pixels around it, with green through the painter its handle names.
class FakeDrawHandler final : public bn::com::ObjectRoot<FakeDrawHandler>,
                              public bn::com::IDispatchImpl<IBNDrawColumnHandler>
{
    BN_INTERFACE_MAP(FakeDrawHandler, IBNDrawColumnHandler)

  public:
    // Counts the call and keeps its task, cell and handle for the checks. It then fills the cell
    // grown by 10 pixels on every side, so any green the painter did not clip would show outside
    // the cell. For the cell {700, 80, 739, 100}, the green would reach x 690 to 749 and y 70 to
    // 110.
    HRESULT OnDrawItem(ITask* task, tagRECT rect, ULONG hdc) override
    {
        ++draws;
        lastTask = task;
        lastRect = rect;
        lastDc = hdc;
        // The painter is looked up from the handle on each call. When the lookup gives null,
        // nothing is drawn, but the call is still counted.
        if (QPainter* painter = bn::win::painterFromDc(hdc))
            painter->fillRect(
                QRect(rect.left - 10, rect.top - 10, rect.right - rect.left + 20, rect.bottom - rect.top + 20),
                Qt::green);
        return S_OK;
    }
    HRESULT OnClickItem(ITask*) override { return S_OK; }
    HRESULT OnDblClickItem(ITask*) override { return S_OK; }

    // Public so the test can read the record after a paint and reset draws between paints.
    int draws = 0;
    ITask* lastTask = nullptr;
    tagRECT lastRect{};
    ULONG lastDc = 0;

  private:
    // A private destructor keeps the object off the stack and out of a direct delete. The test
    // makes it through createObject and holds it in a CComPtr.
    ~FakeDrawHandler() = default;
};

// r0 (c0), r1, r2: rows on screen at 20, 40, 60, 80.
class PainterTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        qtApp();
        TreeTest::SetUp();
        r0 = Add(nullptr, u"MMMM");
        c0 = Add(r0, u"MMMM");
        // c0 is r0's only child, so r0 gets an expand button and a stem down to c0; r1 and r2 are
        // plain top-level rows.
        r1 = Add(nullptr, u"MMMM");
        r2 = Add(nullptr, u"MMMM");
        // The rows and their layout exist only after a rebuild, and every test paints from them.
        tree->RefreshTree();
    }

    QImage Paint()
    {
        QImage image(int(window.width), int(window.height), QImage::Format_RGB32);
        // Any pixel the painter leaves untouched stays magenta, so it fails a colour check instead
        // of matching a background by chance.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        TreePainter::Paint(painter, image.size(), *tree);
        return image;
    }

    static QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

    // The leftmost x in [x0, x1) of a dark (text) pixel in rows [y0, y1), skipping row `skipY`; -1 for none.
    static int FirstDark(const QImage& image, int x0, int x1, int y0, int y1, int skipY = -1)
    {
        // Columns are scanned from the left, each one top to bottom, so the first hit has the
        // smallest x. A gray level under 100 counts as text.
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (y != skipY && qGray(image.pixel(x, y)) < 100) return x;
        return -1;
    }

    CTask *r0, *c0, *r1, *r2;
};

TEST_F(PainterTest, TheHeaderIsTwentyPixelsOfItsOwnColourWithARaisedEdge)
{
    const QImage image = Paint();
    // The header's top row is white and its bottom row, y 19, is dark: a raised edge around the
    // header colour in y 1 to 18. x 750 lies in the strip right of the last column, which ends at
    // x 700.
    EXPECT_EQ(image.pixel(750, 0), Rgb(255, 255, 255));
    for (int y = 1; y < 19; ++y)
        EXPECT_EQ(image.pixel(750, y), Rgb(198, 208, 216)) << "y " << y;
    EXPECT_EQ(image.pixel(750, 19), Rgb(50, 50, 50));
    EXPECT_EQ(image.pixel(699, 18), Rgb(50, 50, 50)) << "the right edge of the last column's cell";
    EXPECT_EQ(image.pixel(700, 10), Rgb(255, 255, 255)) << "the left edge of the strip after it";
}

TEST_F(PainterTest, SelectedRowsAreBandsAcrossTheWholeWidthAndTheCurrentOneIsFramed)
{
    // Row 1 is c0. With Shift held, selecting row 3 adds r2 alone and not the rows between, so r1
    // stays out of the selection.
    tree->SelectRow(1, false);
    window.keysDown = {TreeKey::Shift};
    tree->SelectRow(3, false); // r2 current, c0 and r2 selected
    const QImage image = Paint();
    EXPECT_EQ(image.pixel(750, 40), Rgb(100, 100, 255));
    EXPECT_EQ(image.pixel(750, 50), Rgb(100, 100, 255));
    EXPECT_EQ(image.pixel(2, 50), Rgb(100, 100, 255)) << "under the priority column too";
    EXPECT_EQ(image.pixel(750, 60), Rgb(240, 248, 255)) << "r1 is not selected: the strip has the last column's colour";
    // r2 is current: its top row (y 80) and bottom row (y 99) take the frame colour, and its
    // inside takes the selection band.
    EXPECT_EQ(image.pixel(750, 80), Rgb(140, 140, 255)) << "the current row's frame";
    EXPECT_EQ(image.pixel(750, 90), Rgb(100, 100, 255));
    EXPECT_EQ(image.pixel(750, 99), Rgb(140, 140, 255));
}

TEST_F(PainterTest, TheRowUnderADraggedTopicIsHighlighted)
{
    // A press on r2 and a move to row 0 make r0 the drop target; the ASSERT stops the test if the
    // drag did not reach it.
    const TreePoint from = RowPoint(3);
    tree->OnLButtonDown(0, from);
    tree->OnMouseMove(0, RowPoint(0));
    ASSERT_EQ(tree->GetDropTask(), r0);
    const QImage image = Paint();
    EXPECT_EQ(image.pixel(750, 30), Rgb(200, 225, 255));
    // Dark pixels inside r0 (x 100 to 199, y 21 to 38) show the caption is still drawn over the
    // drop band.
    EXPECT_NE(FirstDark(image, 100, 200, 21, 39), -1) << "its caption keeps its own colour";
}

TEST_F(PainterTest, CaptionsStartTwentyPixelsRightOfTheirIndent)
{
    const QImage image = Paint();
    // 80 is taken as the tree column's left edge; the checks below place captions and lines from
    // it.
    const int treeLeft = 80;
    // Depth 0 (r1, on screen 60..80) and depth 1 (c0, 40..60, whose connector runs along y 50).
    const int depth0 = FirstDark(image, treeLeft + 1, 400, 61, 79);
    const int depth1 = FirstDark(image, treeLeft + 1, 400, 41, 59, 50);
    // Each depth moves the caption 20 pixels right. The 3 pixels of slack allow for blank pixels
    // at the left of the first letter.
    EXPECT_GE(depth0, treeLeft + 20);
    EXPECT_LE(depth0, treeLeft + 23);
    EXPECT_GE(depth1, treeLeft + 40);
    EXPECT_LE(depth1, treeLeft + 43);
    // x 110 is 10 pixels into c0's indent, and y 50 is the middle of c0's row.
    EXPECT_EQ(image.pixel(treeLeft + 20 + 10, 50), Rgb(200, 200, 200)) << "the connector of a depth-1 row";
    // x 89 is where r0's stem runs. At y 70, inside r1, it is white because the stem stops in c0.
    EXPECT_EQ(image.pixel(treeLeft + 9, 70), Rgb(255, 255, 255)) << "no line at depth 0";
}

TEST_F(PainterTest, CaptionColoursFollowTheSelectionAndTheTopicsBackground)
{
    // The colour's low byte is red, so 0x0000FF paints as rgb 255, 0, 0 at full alpha. r2 gets the
    // same colour with alpha 0.
    r1->put_FillColor(0x0000FF);
    r1->put_Transparency(255);
    r2->put_FillColor(0x0000FF);
    r2->put_Transparency(0);
    tree->SelectRow(1, false); // c0
    const QImage image = Paint();
    // x 560 lies in the tree column, right of the short captions, where the row's background
    // shows.
    EXPECT_EQ(image.pixel(560, 70), Rgb(255, 0, 0)) << "alpha 255 keeps the back colour";
    EXPECT_EQ(image.pixel(560, 90), Rgb(255, 255, 255)) << "alpha 0 gives white";
    EXPECT_EQ(image.pixel(560, 50), Rgb(100, 100, 255)) << "a highlighted row keeps its highlight";
    // The selected caption is drawn in the inverse of its black: white on the highlight.
    int white = 0, dark = 0;
    // Inside c0's caption area (x 120 to 199, y 41 to 58), more than 20 pixels must be pure white
    // and none darker than gray 60. This means the text is light on the highlight.
    for (int x = 120; x < 200; ++x)
        for (int y = 41; y < 59; ++y) {
            if (image.pixel(x, y) == Rgb(255, 255, 255)) ++white;
            if (qGray(image.pixel(x, y)) < 60) ++dark;
        }
    EXPECT_GT(white, 20);
    EXPECT_EQ(dark, 0);
}

TEST_F(PainterTest, ExpandButtonsAndTheStemDownToTheLastChild)
{
    QImage image = Paint();
    // r0's button at (80 + 4, 10 - 5 + 20): a grey frame, a minus, and the stem below it.
    EXPECT_EQ(image.pixel(84, 25), Rgb(140, 140, 140));
    // (89, 30) is the button's centre, crossed by the minus. (89, 28) is just above the minus and
    // stays blank while expanded. The stem runs down x 89 from r0's bottom at 40 and ends at y 50,
    // c0's middle.
    EXPECT_EQ(image.pixel(89, 30), Rgb(0, 0, 0));
    EXPECT_NE(image.pixel(89, 28), Rgb(0, 0, 0));
    EXPECT_EQ(image.pixel(89, 40), Rgb(200, 200, 200));
    EXPECT_EQ(image.pixel(89, 49), Rgb(200, 200, 200));
    EXPECT_NE(image.pixel(89, 51), Rgb(200, 200, 200)) << "the stem ends in the middle of the last child";

    // Collapsing hides c0. After the rebuild, the plus's vertical bar appears at (89, 28), and no
    // stem is drawn at y 40.
    r0->put_IsExpanded(VARIANT_FALSE);
    tree->RefreshTree();
    image = Paint();
    EXPECT_EQ(image.pixel(89, 28), Rgb(0, 0, 0)) << "a plus";
    EXPECT_NE(image.pixel(89, 40), Rgb(200, 200, 200));
}

TEST_F(PainterTest, TheHeaderCoversRowsScrolledUnderIt)
{
    // r0 is selected so that, near the header's bottom edge, the header colour (y 15) and the
    // highlight band (y 25) can be told apart.
    tree->SelectRow(0, false);
    tree->OnVScroll(ScrollCode::ThumbPosition, 10);
    const QImage image = Paint();
    EXPECT_EQ(image.pixel(750, 15), Rgb(198, 208, 216));
    EXPECT_EQ(image.pixel(750, 25), Rgb(100, 100, 255));
}

TEST_F(PainterTest, AnAddInColumnIsDrawnByItsHandlerInsideItsCell)
{
    bn::com::CComPtr<FakeDrawHandler> handler;
    ASSERT_EQ(S_OK, bn::com::createObject(&handler));
    DWORD cookie = 0;
    // The new column is 40 pixels wide and lands at x 700, right of the built-in columns, as the
    // expected cell shows.
    tree->AddTreeColumn(u"Alarm", 40, false, 0xFFFFFF, handler, &cookie);
    const QImage image = Paint();
    // There is one call for each of the four rows, and r2 comes last, so calls go top to bottom.
    // The cell is x 700 to 739, and its y range, 80 to 100, is r2's.
    EXPECT_EQ(handler->draws, 4);
    EXPECT_EQ(handler->lastTask, static_cast<ITask*>(r2));
    EXPECT_EQ(handler->lastRect, (tagRECT{700, 80, 739, 100}));
    // The handler's fill reached x 749 and y 110. Only the point inside the cell is green, while
    // the points right of it and below it are not, so drawing is clipped to the cell.
    EXPECT_EQ(image.pixel(720, 90), Rgb(0, 255, 0));
    EXPECT_NE(image.pixel(745, 90), Rgb(0, 255, 0)) << "clipped to the cell";
    EXPECT_NE(image.pixel(720, 105), Rgb(0, 255, 0));
    // After the call, its handle gives no painter, and neither does a made-up handle.
    EXPECT_EQ(bn::win::painterFromDc(uint32_t(handler->lastDc)), nullptr) << "the handle is good for the call only";
    EXPECT_EQ(bn::win::painterFromDc(0x10001234), nullptr);

    // The test takes column index 7 to be the added one: once it is hidden, a paint no longer
    // calls the handler.
    tree->ShowColumn(7, false);
    handler->draws = 0;
    Paint();
    EXPECT_EQ(handler->draws, 0) << "a hidden column draws nothing";
}

TEST_F(PainterTest, WhileRedrawIsOffOnlyColumnsAndHeadersArePainted)
{
    // r0 is selected so that a painted row would show the band at y 30.
    tree->SelectRow(0, false);
    tree->SetRedrawDisabled(true);
    Model()->DeleteAllTasks(); // the rows still name the topics that went
    // The paint must draw no row: y 30 shows the strip colour rather than r0's band, no text lies
    // in the tree column, and the header is still painted.
    QImage image = Paint();
    EXPECT_EQ(image.pixel(750, 30), Rgb(240, 248, 255));
    EXPECT_EQ(FirstDark(image, 81, 400, 21, 99), -1);
    EXPECT_EQ(image.pixel(750, 10), Rgb(198, 208, 216));
    // With redraw back on, the rebuild leaves no rows, since the model has no topics.
    tree->SetRedrawDisabled(false);
    tree->RefreshTree();
    EXPECT_TRUE(tree->Rows().empty());
}

TEST_F(PainterTest, CellIconsShowOnlyForSetValues)
{
    // True when the inside of a 40 by 20 cell at (left, top), without its one-pixel border, is all
    // the strip colour 240, 248, 255.
    auto cellIsPlain = [](const QImage& image, int left, int top) {
        for (int x = left + 1; x < left + 39; ++x)
            for (int y = top + 1; y < top + 19; ++y)
                if (image.pixel(x, y) != qRgb(240, 248, 255)) return false;
        return true;
    };
    QImage image = Paint();
    // The three cells are checked before any value is set: the cell at x 0 for r1 (y 60), at x 40
    // for r2 (y 80), and at x 620 for r1.
    EXPECT_TRUE(cellIsPlain(image, 0, 60)) << "priority 0";
    EXPECT_TRUE(cellIsPlain(image, 40, 80)) << "percent not set";
    EXPECT_TRUE(cellIsPlain(image, 620, 60)) << "no link";
    // Setting a priority, a link and 100 percent puts an icon in each of the three cells.
    r1->put_Priority(BNPriority(3));
    r1->SetHyperlink(bn::com::CComBSTR(u"https://example.org"), nullptr, nullptr);
    r2->put_PercentComplete(100);
    image = Paint();
    EXPECT_FALSE(cellIsPlain(image, 0, 60));
    EXPECT_FALSE(cellIsPlain(image, 40, 80));
    EXPECT_FALSE(cellIsPlain(image, 620, 60));
    // Once column 0 is hidden the columns close up, so the cell at x 0 of r1 is now the one that
    // was at x 40.
    tree->ShowColumn(0, false);
    image = Paint();
    EXPECT_TRUE(cellIsPlain(image, 0, 60)) << "r1's priority is hidden; its done cell, now there, is empty";
}

} // namespace
