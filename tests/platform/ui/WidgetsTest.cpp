// The colour button, the auto-hide slide-out of docking bars, the translated dialog base and the
// pictures of modules.
#include "platform/ui/AutoHide.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/ModuleBitmaps.h"
#include "platform/win/ModuleHandle.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QWidgetAction>
#include <filesystem>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

using bn::ui::ColorButton;
using bn::ui::Colorref;

Colorref lastPicked(const QSignalSpy& spy)
{
    return spy.last().at(0).value<Colorref>();
}

TEST(ColorButton, EveryWayOfChoosingReportsTheColourOnce)
{
    qtApp();
    ColorButton button;
    button.setDefaultColor(bn::ui::rgb(0, 0, 0));
    QSignalSpy picked(&button, &ColorButton::colorPicked);

    // The button part applies what it shows: the default while nothing is set.
    EXPECT_EQ(button.color(), ColorButton::NoColor);
    button.click();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(lastPicked(picked), 0u);

    button.setColor(bn::ui::rgb(255, 0, 0)); // shown, not reported
    EXPECT_EQ(picked.count(), 1);
    button.click();
    EXPECT_EQ(lastPicked(picked), bn::ui::rgb(255, 0, 0));

    // A palette cell, through the popup's grid.
    QWidgetAction* gridAction = nullptr;
    for (QAction* a : button.popup()->actions())
        if (auto* w = qobject_cast<QWidgetAction*>(a)) gridAction = w;
    ASSERT_NE(gridAction, nullptr);
    QWidget* grid = gridAction->defaultWidget();
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(2 + 18 * 2 + 9, 2 + 18 * 3 + 9)); // row 3, column 2
    EXPECT_EQ(lastPicked(picked), ColorButton::paletteColors()[3 * 8 + 2]);
    EXPECT_EQ(button.color(), ColorButton::paletteColors()[26]);

    // The custom colour: the dialog starts at black; a cancelled dialog changes nothing.
    std::optional<Colorref> answer = bn::ui::rgb(1, 2, 3);
    Colorref asked = 99;
    button.setCustomColorChooser([&](QWidget*, Colorref initial) {
        asked = initial;
        return answer;
    });
    button.pickCustom();
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(lastPicked(picked), bn::ui::rgb(1, 2, 3));
    const int before = picked.count();
    answer.reset();
    button.pickCustom();
    EXPECT_EQ(picked.count(), before);
    EXPECT_EQ(button.color(), bn::ui::rgb(1, 2, 3));

    // The default entry of the popup.
    button.popup()->actions().front()->trigger();
    EXPECT_EQ(lastPicked(picked), 0u);
}

TEST(ColorButton, ThePopupShowsTheLatestDefaultColourAndTexts)
{
    qtApp();
    ColorButton button;
    // The arrow part is there before anything asked for the popup's entries.
    EXPECT_NE(button.menu(), nullptr);
    const auto swatch = [&] {
        return button.popup()->actions().front()->icon().pixmap(12, 12).toImage().pixelColor(6, 6);
    };
    button.setDefaultColor(bn::ui::rgb(255, 0, 0));
    EXPECT_EQ(swatch(), QColor(255, 0, 0));
    button.setDefaultColor(bn::ui::rgb(0, 0, 255));
    button.setEntryTexts(QStringLiteral("Auto"), QStringLiteral("Other..."));
    EXPECT_EQ(swatch(), QColor(0, 0, 255));
    EXPECT_EQ(button.popup()->actions().front()->text(), QStringLiteral("Auto"));
    EXPECT_EQ(button.popup()->actions().back()->text(), QStringLiteral("Other..."));
    // Opening the popup brings it up to date as well: the menu is the same one throughout.
    QMenu* menu = button.menu();
    button.setDefaultColor(bn::ui::rgb(0, 255, 0));
    emit menu->aboutToShow();
    EXPECT_EQ(menu, button.popup());
    EXPECT_EQ(menu->actions().front()->icon().pixmap(12, 12).toImage().pixelColor(6, 6), QColor(0, 255, 0));
    EXPECT_EQ(menu->actions().size(), 5); // default, separator, palette, separator, custom
}

TEST(ColorButton, ItsPictureShowsTheColourInABarUnderTheGlyph)
{
    qtApp();
    ColorButton button;
    button.setGlyph(ColorButton::Glyph::Text);
    button.setColor(bn::ui::rgb(0, 128, 255));
    const QImage image = button.icon().pixmap(16, 16).toImage();
    EXPECT_EQ(image.pixelColor(8, 14), QColor(0, 128, 255));
    EXPECT_EQ(image.pixelColor(8, 13), QColor(0, 128, 255));
}

class AutoHideTest : public testing::Test, private QtAppFirst
{
  protected:
    void SetUp() override
    {
        qtApp();
        frame.resize(900, 700);
        frame.setCentralWidget(central = new QTextEdit);
        notes = new bn::ui::DockBar(32770, "Notes", &frame);
        notes->setDesiredSizes({350, 600}, {600, 350});
        notes->setPane(pane = new QLineEdit);
        frame.addDockWidget(Qt::BottomDockWidgetArea, notes);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    bool withApp = (qtApp(), true); // before the frame below is constructed
    QMainWindow frame;
    QTextEdit* central = nullptr;
    bn::ui::DockBar* notes = nullptr;
    QLineEdit* pane = nullptr;
    bn::ui::AutoHide autoHide{&frame};
};

TEST_F(AutoHideTest, AHiddenBarSlidesOutOverTheViewAndBackWhenTheFocusLeaves)
{
    autoHide.setAutoHide(notes, true);
    EXPECT_TRUE(autoHide.isAutoHidden(notes));
    EXPECT_EQ(autoHide.autoHiddenIds(), std::vector<unsigned>{32770});
    EXPECT_FALSE(notes->isVisible());
    QToolBar* strip = autoHide.strip(Qt::BottomDockWidgetArea);
    EXPECT_TRUE(strip->isVisible());
    auto* tab = strip->findChild<QAbstractButton*>("stripButton32770");
    ASSERT_NE(tab, nullptr);

    tab->click();
    EXPECT_EQ(autoHide.slidOut(), notes);
    QWidget* panel = frame.findChild<QWidget*>("slideOut32770");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->height() == 350; }, 5000)); // the slide
    EXPECT_TRUE(pane->isVisible());
    // Along the bottom of the view, at the height the bar asks for.
    EXPECT_EQ(panel->geometry().bottom(), central->geometry().bottom());
    EXPECT_EQ(panel->height(), 350);
    EXPECT_TRUE(panel->isAncestorOf(pane));

    central->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(autoHide.slidOut(), nullptr);
    EXPECT_EQ(pane->parentWidget(), notes); // back in its bar, still hidden with it
}

TEST_F(AutoHideTest, ThePinDocksTheBarAgainWithItsPane)
{
    autoHide.setAutoHide(notes, true);
    autoHide.slideOut(notes);
    auto* pin = frame.findChild<QAbstractButton*>("pin");
    ASSERT_NE(pin, nullptr);
    pin->click();
    QApplication::processEvents();
    EXPECT_FALSE(autoHide.isAutoHidden(notes));
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->widget(), pane);
    EXPECT_EQ(frame.dockWidgetArea(notes), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(autoHide.strip(Qt::BottomDockWidgetArea)->isVisible());
}

// A bar given a maker makes its pane once: when it comes on screen (shown, its tab chosen, slid out
// while auto-hidden) or when asked, and not while it is closed or behind another tab.
TEST_F(AutoHideTest, ABarMakesItsPaneOnceWhenItComesOnScreen)
{
    int made = 0;
    QLineEdit* late = nullptr;
    const auto maker = [&] {
        ++made;
        return late = new QLineEdit;
    };
    auto* front = new bn::ui::DockBar(1124, "Templates", &frame);
    auto* behind = new bn::ui::DockBar(130, "Properties", &frame);
    frame.addDockWidget(Qt::RightDockWidgetArea, front);
    frame.tabifyDockWidget(front, behind);
    front->show();
    front->raise();
    QApplication::processEvents();
    behind->setPaneFactory(maker);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(behind->isPaneDue());
    behind->raise(); // its tab chosen
    QApplication::processEvents();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(behind->pane(), late);
    EXPECT_TRUE(late->isVisible());
    behind->hide();
    behind->show();
    EXPECT_EQ(made, 1);

    // Closed: made only when asked.
    made = 0;
    front->hide();
    front->setPaneFactory(maker);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(front->buildPane(), late);
    EXPECT_EQ(front->buildPane(), late);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(front->isVisible());

    // Auto-hidden: the slide-out shows the pane made for it.
    made = 0;
    auto* slid = new bn::ui::DockBar(1123, "Pictures", &frame);
    frame.addDockWidget(Qt::LeftDockWidgetArea, slid);
    autoHide.setAutoHide(slid, true);
    slid->setPaneFactory(maker);
    EXPECT_EQ(made, 0);
    autoHide.slideOut(slid);
    EXPECT_EQ(made, 1);
    QWidget* panel = frame.findChild<QWidget*>("slideOut1123");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isAncestorOf(late));
}

TEST(Dialog, TranslatesItsTextsOnceWhenFirstShown)
{
    qtApp();
    int runs = 0;
    bn::ui::Dialog::setTranslation([&](QWidget* dialog) {
        ++runs;
        dialog->setWindowTitle("translated " + dialog->windowTitle());
    });
    bn::ui::Dialog dialog;
    dialog.setWindowTitle("diFind");
    dialog.show();
    dialog.hide();
    dialog.show();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("translated diFind"));
    bn::ui::Dialog::setTranslation({});
}

TEST(ModuleBitmaps, AModulesPicturesLieInItsResFolderAndBlackIsSeeThroughWithoutAlpha)
{
    qtApp();
    const uint32_t self = bn::win::moduleHandleOf(reinterpret_cast<const void*>(&lastPicked));
    ASSERT_NE(self, 0u);
    EXPECT_EQ(bn::win::moduleHandleOf(reinterpret_cast<const void*>(&qtApp)), self); // one module, one handle
    const std::filesystem::path module = bn::win::modulePath(self);
    EXPECT_EQ(module, std::filesystem::canonical("/proc/self/exe"));
    EXPECT_TRUE(bn::win::modulePath(0).empty());
    EXPECT_TRUE(bn::win::modulePath(12345).empty());

    // A module of our own in a temporary folder: pictures beside it, looked up by id.
    const std::filesystem::path dir = makeTempDir("module");
    const std::filesystem::path fake = dir / "Plugin.so";
    const std::filesystem::path res = dir / "Plugin.res";
    std::filesystem::create_directories(res);
    QImage bmp(16, 15, QImage::Format_RGB32);
    bmp.fill(Qt::black);
    bmp.setPixelColor(3, 4, QColor(255, 0, 0));
    ASSERT_TRUE(bmp.save(QString::fromStdString((res / "301.bmp").string())));
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(QColor(0, 0, 0, 255));
    ASSERT_TRUE(png.save(QString::fromStdString((res / "302.png").string())));
    EXPECT_EQ(bn::ui::moduleBitmapFile(fake, 301), res / "301.bmp");
    EXPECT_EQ(bn::ui::moduleBitmapFile(fake, 302), res / "302.png");
    EXPECT_TRUE(bn::ui::moduleBitmapFile(fake, 303).empty());

    const QImage keyed = bn::ui::loadBitmapFile(res / "301.bmp", 0);
    EXPECT_EQ(keyed.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(keyed.pixelColor(3, 4), QColor(255, 0, 0));
    EXPECT_EQ(bn::ui::loadBitmapFile(res / "302.png", 0).pixelColor(0, 0), QColor(0, 0, 0)); // its own alpha holds
    EXPECT_TRUE(bn::ui::loadModuleBitmap(0, 301, 0).isNull());
    EXPECT_TRUE(bn::ui::loadModuleBitmap(self, 301, 0).isNull()); // the test program has no pictures
}

} // namespace
} // namespace bn::test
