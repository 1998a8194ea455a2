// The drawing tools driven as the ink control drives them: mouse events in document coordinates
// on a CDrawEditor whose window is a recording fake.
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CImageTool.h"
#include "Brennic/notes/CPolyTool.h"
#include "Brennic/notes/CTextObj.h"
#include "DrawTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class DrawToolsTest : public testing::Test {
protected:
    void SetUp() override
    {
        drawtest::app();
        editor.SetDocument(&doc, 0, {400, 300});
        CurrentToolKind = DrawToolKind::Select;
    }
    void TearDown() override
    {
        editor.SetDocument(nullptr, 0, {});
        CurrentToolKind = DrawToolKind::Select;
    }

    void Drag(DrawPoint from, DrawPoint to, UINT keys = 0)
    {
        editor.OnLButtonDown(from, keys | DrawKey::LButton);
        editor.OnMouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2}, keys | DrawKey::LButton);
        editor.OnMouseMove(to, keys | DrawKey::LButton);
        editor.OnLButtonUp(to, keys);
    }
    void Click(DrawPoint at, UINT keys = 0)
    {
        editor.OnLButtonDown(at, keys | DrawKey::LButton);
        editor.OnLButtonUp(at, keys);
    }
    CDrawObj* Object(int i) const { return doc.GetObjects()[size_t(i)].get(); }

    CDrawDoc doc;
    drawtest::FakeHost host;
    CDrawEditor editor{host};
};

} // namespace

TEST(DrawToolList, ToolsInTheirOrderAndFoundByKind)
{
    std::vector<DrawToolKind> kinds;
    for (CDrawTool* tool : g_drawToolList)
        kinds.push_back(tool->GetKind());
    using K = DrawToolKind;
    EXPECT_EQ((std::vector<K>{K::Select, K::Line, K::Rectangle, K::RoundRectangle, K::Ellipse, K::Text, K::Picture,
                              K::Polygon}),
              kinds);
    EXPECT_EQ(K::Text, CDrawTool::FindTool(K::Text)->GetKind());
    EXPECT_NE(nullptr, dynamic_cast<CImageTool*>(CDrawTool::FindTool(K::Picture)));
    EXPECT_EQ(nullptr, CDrawTool::FindTool(K::Ink));
}

TEST_F(DrawToolsTest, ShapeToolsDragOutTheirShapeAndStayCurrent)
{
    const std::pair<DrawToolKind, CDrawRect::Shape> tools[] = {{DrawToolKind::Rectangle, CDrawRect::rectangle},
                                                               {DrawToolKind::RoundRectangle, CDrawRect::roundRectangle},
                                                               {DrawToolKind::Ellipse, CDrawRect::ellipse},
                                                               {DrawToolKind::Line, CDrawRect::line}};
    for (auto [kind, shape] : tools) {
        CurrentToolKind = kind;
        const int before = doc.GetObjectCount();
        Drag({10, 20}, {60, 90});
        ASSERT_EQ(before + 1, doc.GetObjectCount());
        auto* made = dynamic_cast<CDrawRect*>(Object(before));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(shape, made->GetShape());
        // The first handle was dragged: the down point is the far corner.
        EXPECT_EQ((DrawRect{60, 90, 10, 20}), made->GetPosition());
        EXPECT_EQ(kind, CurrentToolKind);
        EXPECT_EQ(std::vector<CDrawObj*>{made}, editor.GetSelection());
    }
    EXPECT_FALSE(host.captured);
    EXPECT_GT(host.changes, 0);
}

TEST_F(DrawToolsTest, AClickWithAShapeToolMakesNothingAndSelects)
{
    CDrawObj* existing = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 50, 50}));
    CurrentToolKind = DrawToolKind::Rectangle;
    Click({200, 200});
    EXPECT_EQ(1, doc.GetObjectCount());
    EXPECT_EQ(DrawToolKind::Select, CurrentToolKind);
    EXPECT_TRUE(editor.GetSelection().empty());

    CurrentToolKind = DrawToolKind::Ellipse;
    Click({20, 20});
    EXPECT_EQ(1, doc.GetObjectCount());
    EXPECT_EQ(std::vector<CDrawObj*>{existing}, editor.GetSelection());
    EXPECT_FALSE(host.captured);
}

TEST_F(DrawToolsTest, SelectingMovingAndResizing)
{
    CDrawObj* a = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 50, 50}));
    CDrawObj* b = doc.Add(std::make_unique<CDrawRect>(DrawRect{100, 100, 150, 150}));
    Click({10, 10});
    EXPECT_EQ(std::vector<CDrawObj*>{a}, editor.GetSelection());
    Click({110, 110}, DrawKey::Shift);
    EXPECT_EQ((std::vector<CDrawObj*>{a, b}), editor.GetSelection());

    // Both selected objects move together.
    Drag({110, 110}, {120, 130});
    EXPECT_EQ((DrawRect{10, 20, 60, 70}), a->GetPosition());
    EXPECT_EQ((DrawRect{110, 120, 160, 170}), b->GetPosition());

    // One selected object is resized by its handle.
    Click({300, 300});
    EXPECT_TRUE(editor.GetSelection().empty());
    Click({20, 30});
    Drag({60, 70}, {80, 75});
    EXPECT_EQ((DrawRect{10, 20, 80, 75}), a->GetPosition());
}

TEST_F(DrawToolsTest, FrameSelection)
{
    CDrawObj* a = doc.Add(std::make_unique<CDrawRect>(DrawRect{10, 10, 30, 30}));
    CDrawObj* b = doc.Add(std::make_unique<CDrawRect>(DrawRect{100, 10, 130, 30}));
    CDrawObj* c = doc.Add(std::make_unique<CDrawRect>(DrawRect{10, 100, 30, 130}));
    Drag({5, 5}, {60, 60});
    EXPECT_EQ(std::vector<CDrawObj*>{a}, editor.GetSelection());
    // With Shift the frame adds to the selection.
    Drag({90, 5}, {140, 40}, DrawKey::Shift);
    EXPECT_EQ((std::vector<CDrawObj*>{a, b}), editor.GetSelection());
    // Without it the frame replaces the selection.
    Drag({200, 140}, {0, 90});
    EXPECT_EQ(std::vector<CDrawObj*>{c}, editor.GetSelection());
}

TEST_F(DrawToolsTest, FrameIsShownInWindowCoordinatesWhileDragging)
{
    doc.SetScrollOffset(100);
    editor.OnLButtonDown({50, 150}, DrawKey::LButton);
    editor.OnMouseMove({10, 120}, DrawKey::LButton);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    editor.Paint(painter);
    painter.end();
    // The frame runs from (10, 20) to (50, 50) on the screen.
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(10, 20));
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(30, 35));
    editor.OnLButtonUp({10, 120}, 0);
}

TEST_F(DrawToolsTest, CtrlDragLeavesACopyBehind)
{
    CDrawObj* a = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 50, 50}));
    Click({10, 10});
    Drag({10, 10}, {40, 10}, DrawKey::Control);
    ASSERT_EQ(2, doc.GetObjectCount());
    EXPECT_EQ((DrawRect{30, 0, 80, 50}), a->GetPosition());
    EXPECT_EQ((DrawRect{0, 0, 50, 50}), Object(1)->GetPosition());
    EXPECT_EQ(std::vector<CDrawObj*>{a}, editor.GetSelection());
}

TEST_F(DrawToolsTest, PolygonByClicksEndsOnDoubleClick)
{
    CurrentToolKind = DrawToolKind::Polygon;
    // The mouse drags the last point along to where the next click goes.
    for (DrawPoint p : {DrawPoint{10, 10}, DrawPoint{100, 10}, DrawPoint{100, 80}}) {
        editor.OnMouseMove(p, 0);
        editor.OnLButtonDown(p, DrawKey::LButton);
        editor.OnLButtonUp(p, 0);
    }
    editor.OnLButtonDblClk({100, 80}, DrawKey::LButton);
    ASSERT_EQ(1, doc.GetObjectCount());
    auto* poly = dynamic_cast<CDrawPoly*>(Object(0));
    ASSERT_NE(nullptr, poly);
    EXPECT_EQ((std::vector<DrawPoint>{{10, 10}, {100, 10}, {100, 80}}), poly->GetPoints());
    EXPECT_EQ(DrawToolKind::Select, CurrentToolKind);
    EXPECT_FALSE(host.captured);
}

TEST_F(DrawToolsTest, PolygonFreehandFollowsTheDrag)
{
    CurrentToolKind = DrawToolKind::Polygon;
    editor.OnLButtonDown({10, 10}, DrawKey::LButton);
    for (LONG i = 1; i <= 5; ++i)
        editor.OnMouseMove({10 + 10 * i, 10 + 3 * i * i}, DrawKey::LButton);
    EXPECT_EQ(DrawCursor::Pencil, host.cursor);
    editor.OnLButtonUp({60, 85}, 0);
    editor.OnLButtonDblClk({60, 85}, 0);
    auto* poly = dynamic_cast<CDrawPoly*>(Object(0));
    ASSERT_NE(nullptr, poly);
    EXPECT_EQ(7, poly->GetPointCount());  // the click, the point beside it, five drag points
    EXPECT_EQ((DrawRect{10, 10, 60, 85}), poly->GetPosition());
}

TEST_F(DrawToolsTest, PolygonClosedOnItsFirstPointWithOnePointLeftDisappears)
{
    CurrentToolKind = DrawToolKind::Polygon;
    editor.OnLButtonDown({10, 10}, DrawKey::LButton);
    editor.OnLButtonUp({10, 10}, 0);
    editor.OnLButtonDown({10, 10}, DrawKey::LButton);
    EXPECT_EQ(0, doc.GetObjectCount());
    EXPECT_TRUE(editor.GetSelection().empty());
    EXPECT_EQ(DrawToolKind::Select, CurrentToolKind);
    EXPECT_EQ(nullptr, static_cast<CPolyTool*>(CDrawTool::FindTool(DrawToolKind::Polygon))->GetPolygonInProgress());
}

TEST_F(DrawToolsTest, ErasingAPolygonInProgressEndsIt)
{
    CurrentToolKind = DrawToolKind::Polygon;
    editor.OnLButtonDown({10, 10}, DrawKey::LButton);
    editor.OnLButtonUp({10, 10}, 0);
    editor.Erase();
    EXPECT_EQ(0, doc.GetObjectCount());
    EXPECT_EQ(nullptr, static_cast<CPolyTool*>(CDrawTool::FindTool(DrawToolKind::Polygon))->GetPolygonInProgress());
    // The next click starts a new polygon instead of touching the erased one.
    editor.OnLButtonDown({50, 50}, DrawKey::LButton);
    EXPECT_EQ(1, doc.GetObjectCount());
    editor.OnLButtonDblClk({50, 50}, 0);
}

TEST_F(DrawToolsTest, TextToolAndItsDialog)
{
    CurrentToolKind = DrawToolKind::Text;
    Drag({10, 10}, {200, 60});
    ASSERT_EQ(1, doc.GetObjectCount());
    auto* box = dynamic_cast<CTextObj*>(Object(0));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(u"sTypeText", box->GetText());  // the key stands for itself without a translator
    EXPECT_TRUE(box->IsNoFill());

    // Double-click opens the dialog; OK stores the values, Cancel nothing.
    CurrentToolKind = DrawToolKind::Select;
    TextBoxValues edited = box->GetValues();
    edited.text = u"Call Anna";
    edited.colour = 0x0000FF;
    host.editAnswer = edited;
    editor.OnLButtonDblClk({50, 30}, 0);
    EXPECT_EQ(u"sTypeText", host.edited.text);
    EXPECT_EQ(edited, box->GetValues());
    EXPECT_EQ(0x0000FFu, box->GetLineColor());
    host.editAnswer.reset();
    editor.OnLButtonDblClk({50, 30}, 0);
    EXPECT_EQ(u"Call Anna", box->GetText());

    // Clearing the text deletes the box.
    edited.text.clear();
    host.editAnswer = edited;
    editor.OnLButtonDblClk({50, 30}, 0);
    EXPECT_EQ(0, doc.GetObjectCount());
}

TEST_F(DrawToolsTest, PictureToolPlacesItsPicture)
{
    auto* tool = static_cast<CImageTool*>(CDrawTool::FindTool(DrawToolKind::Picture));
    tool->SetPicture(*DrawPicture::FromImage(QImage(40, 30, QImage::Format_RGB32)));
    CurrentToolKind = DrawToolKind::Picture;
    Drag({10, 10}, {110, 60});
    ASSERT_EQ(1, doc.GetObjectCount());
    EXPECT_EQ((DrawRect{110, 60, 10, 10}), Object(0)->GetPosition());
    EXPECT_EQ(DrawToolKind::Picture, CurrentToolKind);
    // A click places it at its own size and ends the tool.
    Click({200, 200});
    ASSERT_EQ(2, doc.GetObjectCount());
    EXPECT_EQ((DrawRect{200, 200, 240, 230}), Object(1)->GetPosition());
    EXPECT_EQ(DrawToolKind::Select, CurrentToolKind);
    tool->SetPicture(DrawPicture());
}

TEST_F(DrawToolsTest, ClipboardAndStackingCommands)
{
    CDrawObj* a = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 10, 10}));
    CDrawObj* b = doc.Add(std::make_unique<CDrawRect>(DrawRect{20, 0, 30, 10}));
    editor.Select(a, false);
    editor.Copy();
    for (LONG step : {4, 8, 12}) {
        editor.Paste();
        EXPECT_EQ((DrawRect{step, step, 10 + step, 10 + step}), doc.GetObjects().back()->GetPosition());
    }
    editor.Copy();
    editor.Paste();
    EXPECT_EQ((DrawRect{16, 16, 26, 26}), doc.GetObjects().back()->GetPosition());

    editor.Select(a, false);
    editor.MoveToFront();
    EXPECT_EQ(a, doc.GetObjects().back().get());
    editor.MoveBackward();
    EXPECT_EQ(doc.GetObjectCount() - 2, doc.IndexOf(a));
    editor.MoveToBack();
    EXPECT_EQ(0, doc.IndexOf(a));
    editor.MoveBackward();
    EXPECT_EQ(0, doc.IndexOf(a));
    editor.MoveForward();
    EXPECT_EQ(1, doc.IndexOf(a));

    editor.Select(b, false);
    editor.Cut();
    EXPECT_EQ(-1, doc.IndexOf(b));
    EXPECT_TRUE(editor.GetSelection().empty());
}

TEST_F(DrawToolsTest, ColoursGoToTheSelectedObjects)
{
    CDrawObj* rect = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 10, 10}));
    CDrawObj* image = doc.Add(std::make_unique<CDrawImage>(DrawRect{20, 0, 30, 10}, DrawPicture()));
    EXPECT_FALSE(editor.ApplyFillColor(0x00FF00));  // nothing selected: the note's colour
    editor.Select(rect, false);
    EXPECT_TRUE(editor.ApplyFillColor(0x00FF00));
    EXPECT_EQ(0x00FF00u, rect->GetFillColor());
    EXPECT_TRUE(editor.ApplyLineColor(std::nullopt));
    EXPECT_TRUE(rect->IsNoOutline());
    editor.Select(image, true);
    EXPECT_FALSE(editor.CanOutlineSelection());
    EXPECT_FALSE(editor.CanFillSelection());
}

TEST_F(DrawToolsTest, ADocumentReplacedUnderTheSelectionLeavesNoStalePointers)
{
    CDrawObj* a = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 10, 10}));
    editor.Select(a, false);
    doc.LoadObjects({});  // the note was reloaded
    editor.OnLButtonDown({300, 300}, DrawKey::LButton);
    editor.OnLButtonUp({300, 300}, 0);
    EXPECT_TRUE(editor.GetSelection().empty());
    editor.Erase();  // nothing selected: removes the (absent) background only
    EXPECT_EQ(0, doc.GetObjectCount());
}
