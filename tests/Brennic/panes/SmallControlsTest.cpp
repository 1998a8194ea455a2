// The picture combo box, the link label and the progress window.
#include "Brennic/core/CApplication.h"
#include "Brennic/panes/BNProgressWindow.h"
#include "Brennic/panes/CComboBoxSuper.h"
#include "Brennic/panes/CMyHyperLink.h"
#include "Brennic/panes/LinkOpener.h"
#include "PanesFixture.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace bn::test
{
namespace
{

using bn::ui::rgb;
using bn::ui::toQColor;

// A box of three items with a picture list of two 16 by 16 squares, red and green, drawn without
// antialiasing so that text pixels have the text colour exactly.
class ComboBoxSuperTest : public PanesTest
{
  protected:
    // The two pictures are single solid colours, so finding red or green in a drawn row shows
    // which picture was drawn and where it starts.
    void SetUp() override
    {
        PanesTest::SetUp();
        QPixmap red(16, 16), green(16, 16);
        red.fill(Qt::red);
        green.fill(Qt::green);
        pictures = {red, green};
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        box.setFont(font);
        box.addItems({"MMMM", "NNNN", "OOOO"});
        // The box holds only a pointer to this list. Because pictures is declared before box, it
        // is destroyed after the box, so the pointer stays valid for the box's whole life.
        box.m_pImageList = &pictures;
        // With one column an item draws as one text, which is the case the indent tests measure.
        // The column test sets three.
        box.SetColumnCount(1);
    }

    // Draws one item into a fresh white image 20 pixels high, using the box's own DrawItem, so
    // pixels can be read without showing the box. Width is 200 unless a test needs more room for
    // columns.
    QImage Draw(int item, bool selected, int width = 200)
    {
        QImage image(width, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        box.DrawItem(painter, image.rect(), item, selected);
        return image;
    }
    // The first column holding a pixel of `colour`, -1 when there is none.
    static int FirstColumnOf(const QImage& image, QColor colour)
    {
        // Scans column by column from the left and returns at the first exact match. The result is
        // the leftmost x that holds the colour at any height. Antialiasing is off so that this
        // exact comparison finds text edges.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == colour) return x;
        return -1;
    }
    // A colour appears in the image when the column search finds it at some x of 0 or more.
    static bool Has(const QImage& image, QColor colour) { return FirstColumnOf(image, colour) >= 0; }

    QList<QPixmap> pictures;
    CComboBoxSuper box;
};

// The picture is drawn at x = 1, and an item's text always starts after room for one picture, so
// texts line up in one column.
TEST_F(ComboBoxSuperTest, TextsLineUpAfterTheFirstPictureWithOrWithoutAPictureOfTheirOwn)
{
    // Text pixels are found by matching this palette colour exactly.
    const QColor text = box.palette().color(QPalette::Text);
    // Item 1 gets picture 1, the green one. Item 0 keeps its default, which the first check
    // expects to draw no picture.
    box.SetItemImage(1, 1);
    const QImage plain = Draw(0, false);
    const QImage pictured = Draw(1, false);
    EXPECT_FALSE(Has(plain, Qt::red)) << "image -1 draws no picture";
    EXPECT_EQ(1, FirstColumnOf(pictured, Qt::green)) << "the picture sits at the work rectangle's corner";
    // Expected text start: a 1-pixel margin, plus the 16-pixel picture, plus a 5-pixel gap, gives
    // 22. The next check allows 3 more pixels for the space before the glyph's first inked column.
    const int indent = 1 + 16 + 5;
    EXPECT_GE(FirstColumnOf(plain, text), indent);
    EXPECT_LE(FirstColumnOf(plain, text), indent + 3);
    EXPECT_EQ(FirstColumnOf(plain, text), FirstColumnOf(pictured, text));

    // With pictures turned off, item 1's green is gone and the picture's room is gone too.
    box.m_bImagesOn = false;
    const QImage off = Draw(1, false);
    EXPECT_FALSE(Has(off, Qt::green));
    EXPECT_LE(FirstColumnOf(off, text), 1 + 3) << "without pictures texts start 1 pixel in";
}

// The selected checks use the highlight fill and the palette's highlighted-text colour.
TEST_F(ComboBoxSuperTest, SelectedItemsKeepTheirOwnColourUnlessItIsBlack)
{
    const QColor highlightText = box.palette().color(QPalette::HighlightedText);
    const QColor highlight = box.palette().color(QPalette::Highlight);
    // Record colour 0 is the black case in the test name. Pure red is an ordinary colour that
    // belongs to the item itself.
    box.GetItemRecord(0)->textColor = 0;
    box.GetItemRecord(1)->textColor = rgb(255, 0, 0);
    const QImage black = Draw(0, true);
    // x = 199 is the last column of the 200-wide image, so a highlight pixel there shows the fill
    // spans the whole rectangle.
    EXPECT_EQ(highlight, black.pixelColor(199, 0));
    EXPECT_TRUE(Has(black, highlightText));
    const QImage red = Draw(1, true);
    // A red item keeps its red text on the highlight, and no highlighted-text pixel appears at
    // all.
    EXPECT_TRUE(Has(red, Qt::red));
    EXPECT_FALSE(Has(red, highlightText));
    EXPECT_TRUE(Has(Draw(0, false), Qt::black)) << "unselected, colour 0 is black";
}

TEST_F(ComboBoxSuperTest, ColumnsAreSplitBySilverLinesAndShowTheRecordsTexts)
{
    // With no picture list there is no picture indent, so columns are measured from the 1-pixel
    // margin.
    box.m_pImageList = nullptr;
    box.SetColumnCount(3);
    box.GetItemRecord(0)->columnTexts[2] = QStringLiteral("WW");
    const QImage image = Draw(0, false, 220);
    const QColor silver(192, 192, 192);
    // Columns are expected to be 50 pixels wide starting at x = 1. That puts silver lines at 51
    // and 101, and none at 151 after the third and last column.
    for (int x : {1 + 50, 1 + 100})
        EXPECT_EQ(silver, image.pixelColor(x, 10)) << x;
    EXPECT_NE(silver, image.pixelColor(1 + 150, 10)) << "no line after the last column";
    const QColor text = box.palette().color(QPalette::Text);
    // Crops from x = 102, just past the second line, to the right edge (102 + 118 = 220). Text
    // colour within 3 pixels of the crop's left edge shows that column 2 draws its record's text
    // at its start.
    EXPECT_LE(FirstColumnOf(image.copy(102, 0, 118, 20), text), 3) << "column 2 shows its record's text";
}

TEST_F(ComboBoxSuperTest, RecordsBelongToTheirItems)
{
    // Index 5 is beyond the three items. Setting its picture does nothing, and no record is made
    // for it.
    box.SetItemImage(5, 1);
    EXPECT_EQ(nullptr, box.GetItemRecord(5));
    EXPECT_EQ(nullptr, box.GetItemRecord(-1));
    EXPECT_FALSE(Has(Draw(5, false), Qt::green)) << "nothing is drawn for an item beyond the list";
    // After item 0 is removed, index 0 names the former item 1, whose own record still has bold
    // false.
    box.GetItemRecord(0)->bold = true;
    box.removeItem(0);
    EXPECT_FALSE(box.GetItemRecord(0)->bold) << "the next item does not inherit the removed item's record";
    // After clear there are no items, so every index lacks a record.
    box.clear();
    EXPECT_EQ(nullptr, box.GetItemRecord(0));
}

using LinkTest = LinksTest;

// From its checks, the fixture records each link handed to the opener in opened and each message
// in messages. handlerAnswer sets whether the opener reports success.
TEST_F(LinkTest, RefusedAndFailedLinksAreToldToTheUser)
{
    EXPECT_TRUE(OpenLinkOrSay(nullptr, QStringLiteral("https://x.org/a b")));
    EXPECT_EQ(QStringList{"https://x.org/a b"}, opened) << "handed over as it is, spaces and all";
    EXPECT_TRUE(messages.texts.empty());

    // A file link is refused before the opener is called. opened still holds one entry, and the
    // one message ends with the refused link.
    EXPECT_FALSE(OpenLinkOrSay(nullptr, QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(1, opened.size()) << "a refused target never reaches the handler";
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_TRUE(messages.texts[0].startsWith("Only web and e-mail addresses")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].endsWith("file:///etc/passwd"));
    EXPECT_EQ(QString("Brennic Pro"), messages.captions[0]);

    // Now the opener reports failure. An e-mail link passes the check, but its failed open adds a
    // second message with different wording.
    handlerAnswer = false;
    EXPECT_FALSE(OpenLinkOrSay(nullptr, QStringLiteral("mailto:a@b.c")));
    ASSERT_EQ(2u, messages.texts.size());
    EXPECT_EQ(QString("The link could not be opened: mailto:a@b.c"), messages.texts[1]);
}

TEST_F(LinkTest, ColoursFollowHoverAndVisit)
{
    QWidget parent;
    CMyHyperLink link(&parent, 1050);
    link.setText(QStringLiteral("https://x.org"));
    link.SetTarget(QStringLiteral("https://x.org"));
    link.resize(120, 20);
    // Expected colours for the normal, hover and visited states, compared with the colour values
    // TextColor returns.
    const bn::ui::Colorref linkColour = rgb(0, 0, 255), hover = rgb(255, 0, 0), visited = rgb(5, 34, 143);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(Qt::PointingHandCursor, link.cursor().shape());

    // Sends a mouse move with no button held straight to the link, so hover can be tested without
    // a real pointer.
    auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, link.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&link, &event);
    };
    EXPECT_EQ(linkColour, link.TextColor());
    move({5, 5});
    EXPECT_EQ(hover, link.TextColor());
    // Hover also sets the palette's window text colour, which is the colour the label draws its
    // text in.
    EXPECT_EQ(toQColor(hover), link.palette().color(QPalette::WindowText));
    move({500, 5}); // left the control while the mouse was captured
    EXPECT_EQ(linkColour, link.TextColor());
    move({5, 5});
    // A leave event restores the normal colour just as moving outside does.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(linkColour, link.TextColor());

    handlerAnswer = false; // a failing open still marks the link visited
    // A left press and release at the same point inside the link form the click under test.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &press);
    QApplication::sendEvent(&link, &release);
    // The failing open still reaches the opener once, gives one message, and marks the link
    // visited.
    EXPECT_EQ(QStringList{"https://x.org"}, opened);
    EXPECT_EQ(1u, messages.texts.size()) << "the failure is told";
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(visited, link.TextColor());
    move({5, 5});
    EXPECT_EQ(visited, link.TextColor()) << "visited wins over hover";
}

TEST_F(LinkTest, WithTheNotifyFlagTheParentIsToldInstead)
{
    // The id given at construction, 1051, is what ParentNotified carries. The link has no parent
    // widget, so the test listens to the signal directly.
    CMyHyperLink link(nullptr, 1051);
    link.SetTarget(QStringLiteral("https://x.org"));
    link.SetNotifyParent(true);
    std::vector<int> told;
    QObject::connect(&link, &CMyHyperLink::ParentNotified, [&](int id) { told.push_back(id); });
    // With the notify flag on, Click sends the id and opens nothing, yet the link is still marked
    // visited.
    link.Click();
    EXPECT_EQ(std::vector<int>{1051}, told);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(link.IsVisited());
}

TEST_F(PanesTest, ProgressLinesAndBar)
{
    BNProgressWindow window;
    // A count of zero shows the preparing line instead of a step counter.
    window.Start(0);
    EXPECT_EQ(QString("Preparing..."), window.LineText());
    window.Step();
    EXPECT_EQ(QString("Processing 1/0"), window.LineText()) << "steps are not limited by the count";

    // Start resets the counter. The line reads 0/3 straight after Start, and each Step adds one.
    window.Start(3);
    QStringList lines{window.LineText()};
    for (int i = 0; i < 3; ++i) {
        window.Step();
        lines << window.LineText();
    }
    EXPECT_EQ(QStringList({"Processing 0/3", "Processing 1/3", "Processing 2/3", "Processing 3/3"}), lines);
    // After the third of three steps, the bar's value has reached its maximum.
    EXPECT_EQ(window.Bar()->maximum(), window.Bar()->value()) << "the bar is full";

    // 70000 is more than an unsigned 16-bit value can hold (65535), so this checks that neither
    // the count nor the bar's range is cut down.
    window.Start(70000); // beyond 16 bits: the bar's range holds it
    window.Step();
    EXPECT_EQ(QString("Processing 1/70000"), window.LineText());
    EXPECT_EQ(70000, window.Bar()->maximum());
    EXPECT_EQ(1, window.Bar()->value());
}

TEST_F(PanesTest, ShownProgressFollowsPaintsAndEndsOnTheLastStep)
{
    BNProgressWindow window;
    window.show();
    // The window's label is read directly to see what is really on screen, as distinct from
    // LineText.
    QLabel* line = window.findChild<QLabel*>();
    ASSERT_NE(nullptr, line);
    int lineChanges = 0;
    window.Start(30000);
    QString shown = line->text();
    for (int i = 0; i < 30000; ++i) {
        window.Step();
        if (line->text() != shown) {
            shown = line->text();
            ++lineChanges;
        }
    }
    // Over 30000 steps the label changes fewer times than there are steps, so between paints some
    // steps leave the label unchanged.
    EXPECT_LT(lineChanges, 30000) << "the line is not set for every step";
    EXPECT_EQ(QString("Processing 30000/30000"), line->text()) << "the last step is always shown";
    EXPECT_EQ(30000, window.Bar()->value());
    // After a restart, LineText reports the step reached whether or not the label showed it.
    window.Start(10);
    window.Step();
    EXPECT_EQ(QString("Processing 1/10"), window.LineText()) << "the step reached, painted or not";
}

// A window of the program that counts its paints.
class PaintCounter final : public QWidget
{
  public:
    // The tests compare this count before and after, to tell whether a paint happened.
    int paints = 0;

  protected:
    // Draws nothing. Only the count matters.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(PanesTest, ProgressStepsLetTheOtherWindowsPaintButNothingElseRun)
{
    PaintCounter main;
    main.resize(200, 100);
    main.show();
    // Lets the paint from the first show finish, so that any later paint can come only from the
    // update below.
    QCoreApplication::processEvents();
    BNProgressWindow window;
    window.show();
    window.Start(1000);
    bool timerRan = false;
    QTimer::singleShot(1, [&] { timerRan = true; }); // a real timer: at 0 it is a posted call

    // The operation changes what the main window shows and goes on stepping without an event loop.
    const int before = main.paints;
    // Asks for a repaint. No event loop runs from here on, so only the progress steps can let that
    // paint happen.
    main.update();
    QElapsedTimer busy;
    busy.start();
    // Waits 1 ms per step until the main window paints or 1000 steps have passed. The loop ends
    // early at the first paint.
    for (int i = 0; i < 1000 && main.paints == before; ++i) {
        QThread::msleep(1);
        window.Step();
    }
    EXPECT_GT(main.paints, before) << "the main window is painted while the steps run";
    EXPECT_FALSE(timerRan) << "timers wait for the operation's end";
    // Waiting past the 1 ms timer and then processing events shows the timer was held back, not
    // lost.
    QThread::msleep(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

// A program's dialogs that give the automation object the real progress window.
class ProgressDialogs final : public IApplicationDialogs
{
  public:
    // Hands over the real progress window, so the application object's progress calls reach
    // BNProgressWindow.
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override { return CreateBNProgressWindow(); }
    bool RunDocumentStyleDialog() override { return false; }
    void ShowErrorMessage(std::u16string_view, std::u16string_view) override {}
    void TranslateChildControls(LONG) override {}
};

// Finds the progress window among the top-level widgets by type, or returns nullptr when there is
// none. The tests use this to see when the window is made and when it is destroyed.
BNProgressWindow* TheProgressWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<BNProgressWindow*>(top)) return window;
    return nullptr;
}

TEST_F(PanesTest, TheAutomationObjectDrivesTheProgressWindow)
{
    ProgressDialogs dialogs;
    // The hook lasts for this test. The checks expect the application object to get its progress
    // window from these dialogs.
    ScopedModelHook<IApplicationDialogs> hook(&dialogs);
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    EXPECT_EQ(nullptr, TheProgressWindow()) << "made on first use";

    // Showing with a count of 2 makes the window, shows it titled with the application name, and
    // starts it at 0/2.
    ASSERT_EQ(S_OK, app->ShowProgress(2));
    BNProgressWindow* window = TheProgressWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QString("Brennic Pro"), window->windowTitle());
    EXPECT_EQ(QString("Processing 0/2"), window->LineText());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's centre must lie within 8 pixels of the centre of the primary screen's available
    // area, counting x and y distance together.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 8) << "centred on the desktop";
    ASSERT_EQ(S_OK, app->ProgressNextTask());
    EXPECT_EQ(QString("Processing 1/2"), window->LineText());
    ASSERT_EQ(S_OK, app->HideProgress());
    EXPECT_FALSE(window->isVisible());
    // Showing again with count 0 reuses the same window and resets it to the preparing line.
    ASSERT_EQ(S_OK, app->ShowProgress(0));
    EXPECT_EQ(window, TheProgressWindow()) << "one window, shown again";
    EXPECT_EQ(QString("Preparing..."), window->LineText());
    // Releasing the only reference ends the application object, and the window must be gone after
    // that.
    app.Release();
    EXPECT_EQ(nullptr, TheProgressWindow()) << "it goes with the automation object";
}

// The main window of a start that opens a small map paints once, with the map: while a window has
// not been on screen yet, showing the progress lets no events through until the operation has run
// for a tenth of a second, and the progress window goes on screen only then.
TEST_F(PanesTest, ProgressLetsEventsThroughOnceNoWindowAwaitsItsFirstPaint)
{
    ProgressDialogs dialogs;
    ScopedModelHook<IApplicationDialogs> hook(&dialogs);
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    bool passed = false;
    // postMarker clears passed and then posts a queued call that sets it. passed stays false until
    // event processing runs that call, so it shows whether the progress calls let events through.
    auto postMarker = [&passed] {
        passed = false;
        QMetaObject::invokeMethod(
            qApp, [&passed] { passed = true; }, Qt::QueuedConnection);
    };

    QWidget mainWindow;
    mainWindow.resize(200, 100);
    mainWindow.show(); // not on screen until the events come
    postMarker();
    // Show with 0, restart with 3, then take one step, all well within a tenth of a second, so no
    // events get through yet.
    ASSERT_EQ(S_OK, app->ShowProgress(0));
    ASSERT_EQ(S_OK, app->ShowProgress(3));
    ASSERT_EQ(S_OK, app->ProgressNextTask());
    EXPECT_FALSE(passed) << "a short operation: the events wait";
    // WA_Mapped is still false, so the main window has not gone on screen while events wait.
    EXPECT_FALSE(mainWindow.testAttribute(Qt::WA_Mapped));
    BNProgressWindow* window = TheProgressWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->isVisible()) << "not on screen while it could not paint";
    // 110 ms is past the tenth of a second. The next step lets events through, the main window
    // goes on screen, and the progress window is shown.
    QThread::msleep(110);
    ASSERT_EQ(S_OK, app->ProgressNextTask());
    EXPECT_TRUE(passed) << "the operation outlasted the wait";
    EXPECT_TRUE(mainWindow.testAttribute(Qt::WA_Mapped));
    EXPECT_TRUE(window->isVisible());
    // Two steps have been taken since ShowProgress(3), so the line reads 2/3.
    EXPECT_EQ(QString("Processing 2/3"), window->LineText());
    ASSERT_EQ(S_OK, app->HideProgress());
    EXPECT_FALSE(window->isVisible());

    // An operation over before the wait is: the progress window never goes on screen.
    QWidget second;
    second.resize(200, 100);
    second.show();
    postMarker();
    // Show, step and hide all happen straight away, so the marker never runs and the progress
    // window never becomes visible.
    ASSERT_EQ(S_OK, app->ShowProgress(2));
    ASSERT_EQ(S_OK, app->ProgressNextTask());
    ASSERT_EQ(S_OK, app->HideProgress());
    EXPECT_FALSE(passed);
    EXPECT_FALSE(window->isVisible());
    // Even after 110 ms, a new ShowProgress starts its own wait, so time spent before it does not
    // count and the window stays hidden.
    QThread::msleep(110);
    ASSERT_EQ(S_OK, app->ShowProgress(1)); // a later operation starts its own wait
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(S_OK, app->HideProgress());
    // Once the progress is hidden, ordinary event processing runs the marker and puts the second
    // window on screen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(passed);
    EXPECT_TRUE(second.testAttribute(Qt::WA_Mapped));

    // Every window has been on screen: showing the progress lets the events through at once.
    postMarker();
    // Every window has now been on screen, so ShowProgress lets the marker run at once.
    ASSERT_EQ(S_OK, app->ShowProgress(5));
    EXPECT_TRUE(passed);
    ASSERT_EQ(S_OK, app->HideProgress());
}

} // namespace
} // namespace bn::test
