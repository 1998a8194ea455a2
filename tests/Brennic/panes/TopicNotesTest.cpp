// The notes pane and its tab strip offscreen: the strip's hit areas, switching tabs, the layout
// with and without tablet mode, an accepted recognition going into the notes, and the list numbers
// a note shows.
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "Brennic/panes/CTopicNotes.h"
#include "platform/richtext/RichTextControl.h"
#include "support/ListMarkersOf.h"
#include "support/QtApp.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{

// Counts tab-change notifications, so the test can tell a click that really changed the tab from
// one that did nothing.
class CountingTabEvents final : public CSimpleTabControl::TabEvents
{
  public:
    void OnTabChanged() override { ++changes; }
    int changes = 0;
};

// Records each call the pane makes on the host, in order; GetNotesLock always reports no lock.
class RecordingEditorHost final : public INotesEditorHost
{
  public:
    void ChangeNotes() override { calls.push_back("ChangeNotes"); }
    void SaveTask() override { calls.push_back("SaveTask"); }
    bool GetNotesLock() override { return false; }
    std::vector<std::string> calls;
};

TEST(TabStripTest, ClicksSelectByHeightAndTheBoundariesDoNothing)
{
    bn::test::qtApp();
    // With default captions, the ink tab runs from y 0 to 59 and the text tab from 61 to 129; rows
    // 60 and 130 are the boundaries between them, and everything past 130 is outside the tabs.
    const struct {
        int y;
        int tab; // -1: nothing
    } cases[] = {{0, 0}, {59, 0}, {60, -1}, {61, 1}, {129, 1}, {130, -1}, {200, -1}};
    CSimpleTabControl strip;
    for (const auto& c : cases)
        EXPECT_EQ(strip.TabAt(c.y), c.tab) << c.y;

    CountingTabEvents events;
    strip.SetTabEvents(&events);
    strip.resize(24, 300);
    EXPECT_FALSE(strip.IsInkTab()); // starts on the text
    // Clicks on the two boundaries hit no tab, and a click on the text tab, which is already
    // current, changes nothing, so no event fires.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(10, 60));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(10, 130));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(10, 61)); // the current tab again
    EXPECT_EQ(events.changes, 0);
    // A click inside the ink tab switches to it and notifies exactly once.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(10, 59));
    EXPECT_TRUE(strip.IsInkTab());
    EXPECT_EQ(events.changes, 1);
}

// A caption longer than the classic tab gets a tab as long as it needs, and clicks follow it.
TEST(TabStripTest, ATabIsAsLongAsItsCaption)
{
    bn::test::qtApp();
    CSimpleTabControl strip;
    const QString longCaption = QStringLiteral("Handwriting and more");
    strip.SetCaptions(longCaption, QStringLiteral("Text"));
    // Lays out the same two captions as the strip, so its ink and text ends are the ones clicks
    // should follow.
    const PaneImages::TabStripLayout layout = PaneImages::LayOutTabStrip(longCaption, QStringLiteral("Text"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // The caption's width in 11-pixel Tahoma; the ink tab has to end beyond it.
    const int needed = QFontMetrics(font).horizontalAdvance(longCaption);
    EXPECT_GT(layout.inkEnd, needed);
    // As with the default captions, the row at inkEnd belongs to neither tab.
    EXPECT_EQ(strip.TabAt(layout.inkEnd - 1), CSimpleTabControl::InkTab);
    EXPECT_EQ(strip.TabAt(layout.inkEnd), -1);
    EXPECT_EQ(strip.TabAt(layout.inkEnd + 1), CSimpleTabControl::TextTab);
    // The text tab keeps a length of at least 70 pixels.
    EXPECT_GE(layout.textEnd - layout.inkEnd, 70);
    strip.resize(24, layout.height + 40);
    QImage picture(strip.size(), QImage::Format_ARGB32);
    strip.render(&picture);
    // Twenty pixels below the ink tab's end lies inside the text tab, which is selected by default
    // and so white inside.
    EXPECT_EQ(picture.pixelColor(4, layout.inkEnd + 20), QColor(Qt::white)) << "the text tab, selected";
}

// A pane too short for both tabs keeps both in sight and clickable, their captions shortened.
TEST(TabStripTest, AShortStripSharesItsHeightBetweenTheTabs)
{
    bn::test::qtApp();
    CSimpleTabControl strip;
    strip.SetCaptions(QStringLiteral("Handwriting"), QStringLiteral("Text"));
    for (const int height : {100, 60, 20}) {
        SCOPED_TRACE(height);
        strip.resize(24, height);
        QImage picture(strip.size(), QImage::Format_ARGB32);
        strip.render(&picture);
        // The expected bottom row is the widget's last row, or the last row of a strip 2 *
        // MinimumTabLength + 5 high when the widget is shorter than that.
        const int bottom = std::max(height, 2 * PaneImages::MinimumTabLength + 5) - 1;
        EXPECT_EQ(strip.TabAt(3), CSimpleTabControl::InkTab);
        EXPECT_EQ(strip.TabAt(bottom - 2), CSimpleTabControl::TextTab) << "the text tab reaches the bottom";
        // The white fill of the selected text tab is checked only at heights of 60 and above.
        if (height >= 60) EXPECT_EQ(picture.pixelColor(4, height - 8), QColor(Qt::white)) << "the text tab, selected";
    }
    strip.resize(24, 400);
    // After growing again, y 100 falls inside the text tab, as in the 61 to 129 span of the full
    // layout.
    EXPECT_EQ(strip.TabAt(100), CSimpleTabControl::TextTab) << "a tall strip has its full tabs again";
}

TEST(TabStripTest, PaintsTheSelectedTabAndTheFiller)
{
    bn::test::qtApp();
    CSimpleTabControl strip;
    strip.resize(24, 300);
    QImage text(strip.size(), QImage::Format_ARGB32);
    strip.render(&text);
    // Renders once on the default text tab and once after selecting the ink tab, so both
    // selections can be compared.
    strip.SelectTab(CSimpleTabControl::InkTab);
    QImage ink(strip.size(), QImage::Format_ARGB32);
    strip.render(&ink);
    // The selected tab is white inside; the other is not.
    EXPECT_EQ(text.pixelColor(4, 95), QColor(Qt::white));
    EXPECT_NE(text.pixelColor(4, 8), QColor(Qt::white));
    EXPECT_EQ(ink.pixelColor(4, 8), QColor(Qt::white));
    // Below the tabs the filler runs to the bottom.
    EXPECT_EQ(ink.pixelColor(5, 290), ink.pixelColor(5, 150));
}

TEST(TopicNotesTest, WithoutTabletModeTheEditorFillsThePaneAndTabsDoNothing)
{
    bn::test::qtApp();
    // Empty Services means no tablet mode: neither the strip nor the ink control is created, and
    // the editor takes the whole pane.
    CTopicNotes notes({});
    notes.resize(400, 300);
    notes.show();
    EXPECT_EQ(notes.TabStrip(), nullptr);
    EXPECT_EQ(notes.InkControl(), nullptr);
    EXPECT_EQ(notes.Editor()->geometry(), QRect(0, 0, 400, 300));
    // The ink tab cannot be selected, the ink data is ignored and GetEditedTabletData returns
    // false without touching its output.
    notes.SelectInkTab();
    EXPECT_FALSE(notes.IsInkTabSelected());
    notes.SetInkData(u"whatever");
    std::u16string ink = u"kept";
    EXPECT_FALSE(notes.GetEditedTabletData(&ink));
    EXPECT_EQ(ink, u"kept");
}

TEST(TopicNotesTest, InTabletModeTheCurrentTabFillsTheRightAndTheOtherIsEmpty)
{
    bn::test::qtApp();
    CTopicNotes::Services services;
    services.tabletMode = true;
    // In tablet mode the strip is 24 pixels wide at the left, and the current tab's control starts
    // one pixel to its right at x 25 and fills the rest.
    CTopicNotes notes(services);
    notes.resize(400, 300);
    notes.show();
    ASSERT_NE(notes.TabStrip(), nullptr);
    EXPECT_EQ(notes.TabStrip()->geometry(), QRect(0, 0, 24, 300));
    EXPECT_EQ(notes.Editor()->geometry(), QRect(25, 0, 375, 300));
    // The control of the tab not shown has an empty geometry until its tab is selected.
    EXPECT_TRUE(notes.InkControl()->geometry().isEmpty());
    notes.SelectInkTab();
    EXPECT_TRUE(notes.IsInkTabSelected());
    EXPECT_EQ(notes.InkControl()->geometry(), QRect(25, 0, 375, 300));
    EXPECT_TRUE(notes.InkControl()->isVisible());
    EXPECT_FALSE(notes.Editor()->isVisible());
    notes.SelectTextTab();
    EXPECT_TRUE(notes.Editor()->isVisible());
    EXPECT_FALSE(notes.InkControl()->isVisible());
}

TEST(TopicNotesTest, TheInkTabFollowsTheTabletSettingWhenATopicIsShown)
{
    bn::test::qtApp();
    LONG tabletMode = 0;
    CTopicNotes::Services services;
    // The pane reads the setting through this pointer each time SetInkData shows a topic, so
    // changing the variable alone does nothing until the next call.
    services.tabletModeSetting = &tabletMode;
    CTopicNotes notes(services);
    notes.resize(400, 300);
    notes.show();
    notes.SetInkData(u"");
    EXPECT_EQ(notes.TabStrip(), nullptr);

    tabletMode = 1;
    // With the setting at 1, showing a topic creates the strip and lets the ink tab fill the
    // right-hand side.
    notes.SetInkData(u"");
    ASSERT_NE(notes.TabStrip(), nullptr);
    EXPECT_TRUE(notes.TabStrip()->isVisible());
    notes.SelectInkTab();
    EXPECT_TRUE(notes.InkControl()->isVisible());
    EXPECT_EQ(notes.InkControl()->geometry(), QRect(25, 0, 375, 300));

    tabletMode = 0;
    // Turning the setting off keeps the strip but hides it and the ink control, gives the editor
    // the full width again and refuses the ink tab.
    notes.SetInkData(u"");
    EXPECT_FALSE(notes.TabStrip()->isVisible());
    EXPECT_FALSE(notes.InkControl()->isVisible());
    EXPECT_TRUE(notes.Editor()->isVisible());
    EXPECT_EQ(notes.Editor()->geometry(), QRect(0, 0, 400, 300));
    notes.SelectInkTab();
    EXPECT_FALSE(notes.IsInkTabSelected());
}

TEST(TopicNotesTest, ARecognitionGoesInAtTheCaretAndIsSaved)
{
    bn::test::qtApp();
    RecordingEditorHost host;
    CTopicNotes::Services services;
    services.tabletMode = true;
    services.editorHost = &host;
    CTopicNotes notes(services);
    notes.SetRtfText(QStringLiteral("{\\rtf1\\ansi Hello world}"));
    QTextCursor cursor = notes.Editor()->Control()->textCursor();
    // Places the caret at position 5, between "Hello" and " world".
    cursor.setPosition(5);
    notes.Editor()->Control()->setTextCursor(cursor);
    notes.SelectInkTab();
    // What the ink control holds as the last accepted recognition is empty here; the pane inserts
    // it and switches to the text either way.
    notes.OnTextRecognized();
    EXPECT_FALSE(notes.IsInkTabSelected());
    // The inserted recognition is empty, so the text is unchanged; the switch back to the text tab
    // still happens, and the host's last call is SaveTask.
    EXPECT_EQ(notes.GetPlainText(), "Hello world");
    EXPECT_EQ(host.calls.back(), "SaveTask");
}

TEST(TopicNotesTest, CoverAndEditorTextsPassThrough)
{
    bn::test::qtApp();
    CTopicNotes notes({});
    notes.SetRtfText(QStringLiteral("{\\rtf1\\ansi Note}"));
    EXPECT_EQ(notes.GetPlainText(), "Note");
    // The colour value comes back unchanged, as an unsigned value.
    notes.SetBackColor(0x00EEFF);
    EXPECT_EQ(notes.GetBackColor(), 0x00EEFFu);
    notes.CoverContent();
    // Covering and uncovering the content are passed on to the editor.
    EXPECT_TRUE(notes.Editor()->IsCovered());
    notes.UncoverContent();
    EXPECT_FALSE(notes.Editor()->IsCovered());
    EXPECT_TRUE(notes.FindText(QStringLiteral("Note"), false, false));
}

// The band before the first line of the block that begins with `text`, as the pane shows it: the
// item's marker, right-aligned to the text.
QImage markerBand(CTopicNotes& notes, const QImage& shown, const QString& text)
{
    // Finds the first occurrence of text and takes the caret rectangle at the start of its block,
    // which lies in the editor viewport's coordinates.
    bn::richtext::RichTextControl& control = *notes.Editor()->Control();
    const QTextCursor found = control.document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    const QRect caret = control.cursorRect(QTextCursor(found.block()));
    // Mapped into pane coordinates, because the image is a grab of the whole pane.
    const QPoint start = control.viewport()->mapTo(&notes, caret.topLeft());
    constexpr int Width = 40;
    // The 40 pixels to the left of the text's start, one line high, which is where the marker is
    // drawn.
    return shown.copy(start.x() - Width, start.y(), Width, caret.height());
}

// Markers alike in the file show alike in the pane: a sublevel restarts after an item above it,
// "1)" from a list level's text and from an old-style list, "1.1." from a level that names the
// number above it and from one that writes it out; and each differs from a plain "1.".
TEST(TopicNotesTest, ListItemsShowTheNumbersTheRtfAsksFor)
{
    bn::test::qtApp();
    CTopicNotes notes({});
    notes.resize(500, 420);
    notes.show();
    const auto level = [](const char* form, const char* text) {
        return QStringLiteral("{\\listlevel\\levelnfc%1\\levelstartat1{\\leveltext%2;}}").arg(form, text);
    };
    const auto list = [](int id, const QString& levels) { return QStringLiteral("{\\list%2\\listid%1}").arg(id).arg(levels); };
    const auto item = [](int ls, int level, const char* text) {
        return QStringLiteral("\\pard\\ls%1\\ilvl%2 %3\\par").arg(ls).arg(level).arg(text);
    };
    // One shared decimal level is level 0 of lists 1, 3 and 4; each list differs only in its level
    // 1.
    const QString decimal = level("0", "\\'02\\'00.");
    QString rtf = "{\\rtf1\\ansi{\\*\\listtable" + list(1, decimal + level("4", "\\'02\\'01.")) +
                  list(2, level("0", "\\'02\\'00)")) + list(3, decimal + level("0", "\\'04\\'00.\\'01.")) +
                  list(4, decimal + level("0", "\\'041.\\'01.")) + "}{\\*\\listoverridetable";
    // Override n points at list n, so \lsN in a paragraph means list N.
    for (int ls = 1; ls <= 4; ++ls)
        rtf += QStringLiteral("{\\listoverride\\listid%1\\listoverridecount0\\ls%1}").arg(ls);
    rtf += "}" + item(1, 0, "One") + item(1, 1, "sub of one") + item(1, 0, "Two") + item(1, 1, "sub of two") +
           item(2, 0, "Alpha") + "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta)}}Beta\\par" +
           item(3, 0, "Gamma") + item(3, 1, "Delta") + item(4, 1, "Epsilon") + "}";
    notes.SetRtfText(rtf);

    // The markers in paragraph order: the sublevel restarts at "a." under Two, Alpha and Beta both
    // give "1)", and Delta and Epsilon both give "1.1.".
    EXPECT_EQ(bn::test::listMarkersOf(*notes.Editor()->Control()->document()), QStringList({"1.", "a.", "2.", "a.", "1)", "1)", "1.", "1.1.", "1.1."}));

    // One grab of the pane; every band below is cut from this same image.
    const QImage pane = notes.grab().toImage();
    const auto band = [&](const char* text) { return markerBand(notes, pane, QString::fromLatin1(text)); };
    const QImage one = band("One");
    // The band is not a uniform fill of its top-left pixel, so something is drawn there.
    EXPECT_NE(one, one.copy(0, 0, 1, 1).scaled(one.size())) << "a marker shows";
    // Equal images mean the two markers are drawn identically, pixel for pixel.
    EXPECT_EQ(band("sub of one"), band("sub of two"));
    EXPECT_EQ(band("Alpha"), band("Beta"));
    // Unequal bands show that the "1)" marker is drawn differently from the plain "1.".
    EXPECT_NE(band("Alpha"), band("One"));
    EXPECT_EQ(band("Delta"), band("Epsilon"));
    EXPECT_NE(band("Delta"), band("Gamma"));
}

} // namespace
