// What the drawing paints, checked by pixels in an offscreen image.
#include "Brennic/notes/CDrawBackGroundImage.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CTextObj.h"
#include "Brennic/notes/DrawPainting.h"
#include "DrawTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

QImage Paint(const CDrawDoc& doc, const IDrawView* view = nullptr, QSize size = {200, 150})
{
    drawtest::app();
    QImage image(size, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    doc.Draw(painter, view);
    return image;
}

} // namespace

TEST(DrawPainting, TilesCoverTheWindowAndScrollWithTheDrawing)
{
    const std::vector<QRect> tiles = CDrawBackGroundImage::TilePositions({250, 250}, {100, 100}, 130);
    ASSERT_EQ(12u, tiles.size());  // 3 columns of 4
    EXPECT_EQ(QRect(0, -30, 100, 100), tiles[0]);
    EXPECT_EQ(QRect(0, 270, 100, 100), tiles[3]);
    EXPECT_EQ(QRect(200, -30, 100, 100), tiles[8]);
    EXPECT_TRUE(CDrawBackGroundImage::TilePositions({250, 250}, {0, 100}, 0).empty());

    // A picture whose top half is red and bottom half blue, scrolled by half a tile.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    CDrawDoc doc;
    doc.SetBackgroundImage(*DrawPicture::FromImage(picture));
    doc.SetWindowSize({50, 30});
    doc.SetScrollOffset(10);
    const QImage shown = Paint(doc, nullptr, {50, 30});
    EXPECT_EQ(qRgb(0, 0, 255), shown.pixel(45, 0));
    EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(45, 12));
    EXPECT_EQ(qRgb(0, 0, 255), shown.pixel(5, 29));
}

TEST(DrawPainting, RectangleOutlineInsideItsFrameAndScrolled)
{
    CDrawDoc doc;
    CDrawObj* rect = doc.Add(std::make_unique<CDrawRect>(DrawRect{10, 20, 50, 60}));
    rect->SetFillColor(0x0000FF);
    QImage image = Paint(doc);
    EXPECT_EQ(Black, image.pixel(10, 20));
    EXPECT_EQ(Black, image.pixel(49, 59));
    EXPECT_EQ(White, image.pixel(50, 60));
    EXPECT_EQ(White, image.pixel(9, 19));
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(30, 40));

    doc.SetScrollOffset(15);
    image = Paint(doc);
    EXPECT_EQ(Black, image.pixel(10, 5));
    EXPECT_EQ(White, image.pixel(30, 50));
    // A rendering for a bitmap ignores the scroll offset.
    doc.SetRenderMode(true);
    EXPECT_EQ(Black, Paint(doc).pixel(10, 20));
}

TEST(DrawPainting, ShapesWithoutFillOrOutline)
{
    CDrawDoc doc;
    CDrawObj* ellipse = doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 100, 100}, CDrawRect::ellipse));
    ellipse->SetNoFill(true);
    doc.Add(std::make_unique<CDrawRect>(DrawRect{150, 100, 110, 10}, CDrawRect::line));
    auto poly = std::make_unique<CDrawPoly>();
    for (DrawPoint p : {DrawPoint{120, 120}, DrawPoint{190, 120}, DrawPoint{120, 145}})
        poly->AddPoint(p, nullptr);
    poly->SetNoOutline(true);
    poly->SetNoFill(false);
    poly->SetFillColor(0x00FF00);
    doc.Add(std::move(poly));
    const QImage image = Paint(doc);
    EXPECT_EQ(White, image.pixel(50, 50));  // hollow ellipse
    EXPECT_EQ(Black, image.pixel(50, 0));
    EXPECT_EQ(Black, image.pixel(130, 55));  // the line's middle
    EXPECT_EQ(qRgb(0, 255, 0), image.pixel(130, 125));
    EXPECT_EQ(White, image.pixel(185, 140));
}

TEST(DrawPainting, TextBoxPrintsInItsColourInsideItsBox)
{
    CDrawDoc doc;
    auto box = std::make_unique<CTextObj>(DrawPoint{10, 10}, u"");
    box->SetValues({u"WWWW WWWW WWWW WWWW", u"DejaVu Sans", 14, 0x0000FF, 1, 0, 0});
    box->MoveTo({10, 10, 90, 40}, nullptr);
    doc.Add(std::move(box));
    const QImage image = Paint(doc);
    int red = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == White) continue;
            if (QRect(10, 10, 80, 30).contains(x, y)) red += qRed(image.pixel(x, y)) > 200 ? 1 : 0;
            else ++outside;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(0, outside);
}

TEST(DrawPainting, PicturesStretchIntoTheirRectangle)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    CDrawDoc doc;
    doc.Add(std::make_unique<CDrawImage>(DrawRect{20, 20, 60, 50}, *DrawPicture::FromImage(picture)));
    const QImage image = Paint(doc);
    EXPECT_EQ(qRgb(0, 128, 0), image.pixel(20, 20));
    EXPECT_EQ(qRgb(0, 128, 0), image.pixel(59, 49));
    EXPECT_EQ(White, image.pixel(60, 50));
}

TEST(DrawPainting, ForeignEmbeddedObjectIsAFrame)
{
    CDrawDoc doc;
    auto object = std::make_unique<CDrawOleObj>(DrawRect{10, 10, 60, 40});
    object->SetClientItem(CDrawItem::FromPayload({1, 2, 3}));
    doc.Add(std::move(object));
    const QImage image = Paint(doc);
    EXPECT_NE(White, image.pixel(10, 10));
    EXPECT_NE(White, image.pixel(59, 39));
    EXPECT_EQ(White, image.pixel(35, 25));
}

TEST(DrawPainting, SelectionMarksInvertTheHandles)
{
    CDrawDoc doc;
    CDrawObj* rect = doc.Add(std::make_unique<CDrawRect>(DrawRect{20, 20, 80, 60}));
    drawtest::FakeHost host;
    CDrawEditor editor(host);
    editor.SetDocument(&doc, 0, {200, 150});
    editor.Select(rect, false);
    QImage image = Paint(doc, &editor);
    EXPECT_EQ(Black, image.pixel(17, 17));                    // white outside the corner, inverted
    EXPECT_EQ(qRgb(63, 63, 63), image.pixel(22, 22));         // the grey fill, inverted
    EXPECT_EQ(White, image.pixel(16, 16));
    doc.SetRenderMode(true);
    image = Paint(doc, &editor);
    EXPECT_EQ(White, image.pixel(17, 17));
    editor.SetDocument(nullptr, 0, {});
}

// A dash pattern runs over a shape of any window's size; over a shape from outside that spans
// millions of pixels it would take seconds to dash, so that outline is drawn solid.
TEST(DrawPainting, OutlinesTooLongToDashAreDrawnSolid)
{
    DrawPen dotted;
    dotted.style = 2;
    dotted.width = {1, 1};
    EXPECT_EQ(Qt::DotLine, OutlinePen(dotted, true, 4000).style());
    EXPECT_EQ(Qt::SolidLine, OutlinePen(dotted, true, 8.0 * MaxDrawCoordinate).style());
    dotted.width = {MaxDrawPenWidth, MaxDrawPenWidth};
    EXPECT_EQ(Qt::DotLine, OutlinePen(dotted, true, 8.0 * MaxDrawCoordinate).style()) << "wide dashes are few";
    DrawPen none;
    none.style = 5;
    EXPECT_EQ(Qt::NoPen, OutlinePen(none, true, 8.0 * MaxDrawCoordinate).style());
}
