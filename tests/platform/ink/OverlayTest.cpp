#include "platform/ink/Overlay.h"
#include "support/QtApp.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace bn::ink;

namespace
{

Point inkAt(double x, double y)
{
    return {int32_t(std::lround(x * InkUnitsPerPixel)), int32_t(std::lround(y * InkUnitsPerPixel))};
}

// A stroke drawn with the mouse through the given widget points.
void drag(QWidget& w, std::initializer_list<QPoint> path)
{
    auto it = path.begin();
    QTest::mousePress(&w, Qt::LeftButton, {}, *it);
    for (++it; it != path.end(); ++it)
        QTest::mouseMove(&w, *it);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, *(path.end() - 1));
}

} // namespace

class OverlayTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { bn::test::qtApp(); }
    void SetUp() override
    {
        window.resize(300, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        overlay.setInputRect(QRect(0, 25, 300, 275));
    }
    QWidget window;
    Overlay overlay{&window};
};

TEST_F(OverlayTest, MouseDragWritesOneStrokeInInkUnits)
{
    QSignalSpy changed(&overlay, &Overlay::inkChanged);
    overlay.defaultAttributes().color = 0x00FF00;
    drag(window, {{20, 40}, {60, 40}, {100, 60}});
    ASSERT_EQ(overlay.ink().strokes.size(), 1u);
    const Stroke& s = overlay.ink().strokes[0];
    EXPECT_EQ(s.points, (std::vector<Point>{inkAt(20, 40), inkAt(60, 40), inkAt(100, 60)}));
    EXPECT_EQ(s.attributes.color, 0x00FF00u);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(OverlayTest, WritingStartsOnlyInsideTheInputRectangleAndWhileEnabled)
{
    drag(window, {{20, 10}, {60, 40}});
    EXPECT_TRUE(overlay.ink().empty()) << "started above the input rectangle";
    overlay.setEnabled(false);
    drag(window, {{20, 40}, {60, 40}});
    EXPECT_TRUE(overlay.ink().empty()) << "disabled";
}

TEST_F(OverlayTest, ScrolledInkIsWrittenAtItsDocumentPosition)
{
    overlay.setScrollOffset({0, 100});
    drag(window, {{20, 40}, {30, 40}});
    ASSERT_EQ(overlay.ink().strokes.size(), 1u);
    EXPECT_EQ(overlay.ink().strokes[0].points[0], inkAt(20, 140));
}

TEST_F(OverlayTest, EraserRemovesWholeStrokesItTouches)
{
    drag(window, {{20, 40}, {120, 40}});
    drag(window, {{20, 100}, {120, 100}});
    overlay.setMode(Overlay::Mode::Delete);
    QSignalSpy changed(&overlay, &Overlay::inkChanged);
    drag(window, {{70, 30}, {70, 45}});
    ASSERT_EQ(overlay.ink().strokes.size(), 1u);
    EXPECT_EQ(overlay.ink().strokes[0].points[0], inkAt(20, 100));
    EXPECT_EQ(changed.count(), 1);
    drag(window, {{200, 200}, {210, 210}});
    EXPECT_EQ(changed.count(), 1) << "erasing nothing changes nothing";
}

TEST_F(OverlayTest, LassoSelectsThenMoveResizeAndDelete)
{
    drag(window, {{40, 50}, {80, 50}});
    drag(window, {{200, 200}, {240, 200}});
    overlay.setMode(Overlay::Mode::Select);
    QSignalSpy changed(&overlay, &Overlay::inkChanged);

    drag(window, {{30, 40}, {90, 40}, {90, 60}, {30, 60}, {30, 40}});
    ASSERT_EQ(overlay.selection(), (std::vector<size_t>{0}));
    const Stroke other = overlay.ink().strokes[1];

    // Move: drag from inside the selection by (20, 10) pixels.
    drag(window, {{60, 50}, {70, 55}, {80, 60}});
    EXPECT_EQ(overlay.ink().strokes[0].points[0], (Point{inkAt(40, 50).x + 530, inkAt(40, 50).y + 265}));
    EXPECT_EQ(overlay.ink().strokes[1], other) << "unselected strokes stay";
    EXPECT_EQ(changed.count(), 1);

    // Resize: the bottom-right handle dragged right doubles the width about the top-left corner.
    const QRect before = overlay.selectionRect();
    drag(window, {before.bottomRight(), before.bottomRight() + QPoint(before.width(), 0)});
    const QRect after = overlay.selectionRect();
    EXPECT_NEAR(after.width(), 2 * before.width(), 4);
    EXPECT_NEAR(after.left(), before.left(), 2);
    EXPECT_EQ(changed.count(), 2);

    QTest::keyClick(&window, Qt::Key_Delete);
    ASSERT_EQ(overlay.ink().strokes.size(), 1u);
    EXPECT_EQ(overlay.ink().strokes[0], other);
    EXPECT_TRUE(overlay.selection().empty());
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(OverlayTest, TapSelectsTheStrokeUnderIt)
{
    drag(window, {{40, 50}, {80, 50}});
    drag(window, {{40, 100}, {80, 100}});
    overlay.setMode(Overlay::Mode::Select);
    drag(window, {{60, 101}});
    EXPECT_EQ(overlay.selection(), (std::vector<size_t>{1}));
    drag(window, {{200, 250}});
    EXPECT_TRUE(overlay.selection().empty()) << "a tap on nothing empties the selection";
}

TEST_F(OverlayTest, PenInputWritesWithoutDoubleMouseStrokes)
{
    const QPointingDevice* pen = nullptr;
    for (const QInputDevice* d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::Stylus) pen = static_cast<const QPointingDevice*>(d);
    static const QPointingDevice stylus(QStringLiteral("test pen"), 77, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 1);
    if (!pen) pen = &stylus;
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QTabletEvent e(type, pen, at, window.mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, {}, Qt::LeftButton, buttons);
        QApplication::sendEvent(&window, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(send(QEvent::TabletPress, {20, 40}, Qt::LeftButton));
    send(QEvent::TabletMove, {50, 45}, Qt::LeftButton);
    send(QEvent::TabletRelease, {80, 50}, Qt::NoButton);
    ASSERT_EQ(overlay.ink().strokes.size(), 1u);
    EXPECT_EQ(overlay.ink().strokes[0].points, (std::vector<Point>{inkAt(20, 40), inkAt(50, 45), inkAt(80, 50)}));
}
