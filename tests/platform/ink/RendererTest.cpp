#include "platform/ink/Renderer.h"
#include "IsfFixtures.h"
#include "platform/ink/Isf.h"
#include "support/QtApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace bn::ink;

namespace
{

// A stroke between two points given in pixels.
Stroke line(QPointF from, QPointF to, DrawingAttributes da)
{
    const auto unit = [](QPointF p) {
        return Point{int32_t(p.x() * InkUnitsPerPixel), int32_t(p.y() * InkUnitsPerPixel)};
    };
    return Stroke{{unit(from), unit(to)}, da, {}, {}};
}

QImage render(const Stroke& s, QPointF scroll = {})
{
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawStroke(p, s, inkToPixelTransform(scroll));
    return image;
}

DrawingAttributes pen(uint32_t color, double widthPixels)
{
    DrawingAttributes da;
    da.color = color;
    da.width = da.height = widthPixels * InkUnitsPerPixel;
    return da;
}

} // namespace

class RendererTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { bn::test::qtApp(); }
};

TEST_F(RendererTest, StrokePixelsLieAlongItsLineInItsColour)
{
    const QImage image = render(line({10, 20}, {60, 20}, pen(0x0000FF, 4)));
    EXPECT_EQ(image.pixelColor(35, 20), QColor(255, 0, 0)) << "COLORREF 0x0000FF is red";
    EXPECT_EQ(image.pixelColor(35, 21), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(35, 25), QColor(Qt::white)) << "beyond half the pen";
    EXPECT_EQ(image.pixelColor(80, 20), QColor(Qt::white)) << "beyond the end";
}

TEST_F(RendererTest, ScrollOffsetMovesTheInkUp)
{
    const QImage image = render(line({10, 30}, {60, 30}, pen(0, 3)), {0, 10});
    EXPECT_EQ(image.pixelColor(35, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(35, 30), QColor(Qt::white));
}

TEST_F(RendererTest, TransparencyBlendsWithWhatIsUnder)
{
    DrawingAttributes da = pen(0x0000FF, 6);
    da.transparency = 128;
    const QColor c = render(line({10, 20}, {60, 20}, da)).pixelColor(35, 20);
    EXPECT_EQ(c.red(), 255);
    EXPECT_NEAR(c.green(), 128, 2);
    EXPECT_NEAR(c.blue(), 128, 2);
}

TEST_F(RendererTest, RectangleTipIsAsHighAsItsHeight)
{
    DrawingAttributes da = pen(0, 10);
    da.tip = PenTip::Rectangle;
    da.height = 2 * InkUnitsPerPixel;
    const QImage flat = render(line({10, 20}, {60, 20}, da));
    EXPECT_EQ(flat.pixelColor(35, 20), QColor(Qt::black));
    EXPECT_EQ(flat.pixelColor(35, 23), QColor(Qt::white)) << "a horizontal line is the nib's height thick";
    const QImage upright = render(line({30, 10}, {30, 50}, da));
    EXPECT_EQ(upright.pixelColor(26, 30), QColor(Qt::black)) << "a vertical line is the nib's width thick";
}

TEST_F(RendererTest, BoundingBoxesIncludeHalfThePen)
{
    Stroke s{{{0, 0}, {530, 265}}, pen(0, 2), {}, {}};
    EXPECT_EQ(s.boundingBox(), QRect(QPoint(-27, -27), QPoint(556, 291)));
    EXPECT_EQ(inkToPixels(s.boundingBox()), QRect(QPoint(-2, -2), QPoint(21, 11)));
    Ink ink;
    ink.strokes = {s, Stroke{{{1060, 1060}}, pen(0, 2), {}, {}}};
    EXPECT_EQ(ink.boundingBox(), QRect(QPoint(-27, -27), QPoint(1086, 1086)));
    EXPECT_TRUE(Ink{}.boundingBox().isNull());
}

TEST_F(RendererTest, InkWrittenOnWindowsRendersWhereItsBoxSays)
{
    const QByteArray bytes = QByteArray::fromBase64(QByteArray(inkfix::kPublishedSample));
    const auto ink = decodeIsf(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    ASSERT_TRUE(ink);
    const QRect box = inkToPixels(ink->boundingBox());
    QImage image(box.right() + 20, box.bottom() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawInk(painter, *ink, inkToPixelTransform());
    painter.end();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) ++(box.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 2000) << "twelve strokes four pixels wide";
    EXPECT_EQ(outside, 0);
}
