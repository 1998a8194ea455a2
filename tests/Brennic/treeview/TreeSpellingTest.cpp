// Spelling marks of captions and the right button's menus. The tree column is 180 pixels wide, so a
// top-level caption wraps at 160 pixels: 20 characters of the fixed-pitch metrics, lines of 20.
#include "Brennic/panes/PaneFakes.h"
#include "TreeFixture.h"
#include "support/QtApp.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreePainter.h"
#include "platform/ui/Gdi.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

// Found by argument-dependent lookup, so failures print the items.
static std::ostream& operator<<(std::ostream& out, const TreeMenuItem& item)
{
    // Narrows each UTF-16 unit of the text to a char for the failure message.
    return out << item.command << " " << std::string(item.text.begin(), item.text.end());
}

namespace
{

using namespace bn::test;

// Holds a SpellMark's fields in a comparable, printable form. These are the word's start in the
// caption, its box in pixels from the caption's start and the row's top, and the word.
struct Mark {
    LONG start, left, top, right, bottom;
    std::u16string word;
    bool operator==(const Mark&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mark& m)
{
    return out << "{" << m.start << ": " << m.left << "," << m.top << "-" << m.right << "," << m.bottom << " "
               << std::string(m.word.begin(), m.word.end()) << "}";
}

class SpellingTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        // A single 180-pixel column is set in params before the base set-up builds the tree from
        // them.
        TreeColumn topics;
        topics.caption = u"sTopics";
        topics.width = 180;
        params.Columns = {topics};
        TreeTest::SetUp();
        // Words in the fake speller's wrong list are answered as misspelled.
        tree->SetSpeller(&speller);
        speller.wrong = {"Thiss", "lnog", "secnd", "Supercalifragilisticx", "teh", "Teh", "Brennic"};
    }

    std::vector<Mark> Marks(CTask* task) const
    {
        std::vector<Mark> marks;
        for (const SpellMark& m : tree->SpellMarks(task)) {
            // Each mark's length must match its word, checked while copying.
            EXPECT_EQ(size_t(m.length), m.word.size());
            marks.push_back({m.start, m.left, m.top, m.right, m.bottom, m.word});
        }
        return marks;
    }

    // A client point inside the mark `index` of `task`'s row.
    TreePoint OnMark(CTask* task, size_t index) const
    {
        const CTask::Layout& layout = task->GetLayout();
        const SpellMark& mark = tree->SpellMarks(task).at(index);
        const TreeColumn& topics = tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics];
        // Mark boxes count from the caption's start, which sits Indent right of the row's left, in
        // a column that moves with ScrollX. The +1 and +5 put the point just inside the box.
        return {topics.left - tree->ScrollX() + layout.rowRect.left + CTreeExtendedCtrl::Indent + mark.left + 1,
                layout.rowRect.top - tree->ScrollY() + mark.top + 5};
    }

    QImage Paint()
    {
        qtApp();
        // There is no background fill here, because only the spelling colour is looked for.
        QImage image(int(window.width), int(window.height), QImage::Format_RGB32);
        QPainter painter(&image);
        TreePainter::Paint(painter, image.size(), *tree);
        return image;
    }

    // Whether the painted row of `task` shows a pixel in the spelling colour.
    bool Underlined(const QImage& image, CTask* task) const
    {
        // Scans every pixel of the on-screen part of the row, clamped to the image, for the
        // spelling pen's colour.
        const QRgb spelling = bn::ui::toQColor(g_penSpelling).rgb();
        const tagRECT& r = task->GetLayout().rowRect;
        const int top = std::max(int(r.top - tree->ScrollY()), 0);
        const int bottom = std::min(int(r.bottom - tree->ScrollY()), image.height());
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == spelling) return true;
        return false;
    }

    // Right-clicks and answers the menu the host was asked to show (resource 0: none).
    const TreePopupMenu& RightClick(TreePoint point)
    {
        // Menus are cleared first so that the returned menu comes from this click. When none is
        // shown, an empty menu with resource 0 is returned.
        host.menus.clear();
        tree->OnRButtonDown(0, point);
        static const TreePopupMenu none;
        return host.menus.empty() ? none : host.menus.back();
    }

    ScriptedSpeller speller;
};

TEST_F(SpellingTest, MarksStandWhereTheOneWrappingShowsTheWordsOnEveryLine)
{
    // "Thiss is a lnog" | "caption wrapped here" | (CR LF) "secnd line".
    CTask* wrapped = Add(nullptr, u"Thiss is a lnog caption wrapped here\r\nsecnd line");
    // A word too long for the line is cut with "...": 17 characters and the dots fit.
    CTask* cut = Add(nullptr, u"Supercalifragilisticx ok");
    CTask* fine = Add(nullptr, u"all right");
    tree->RefreshTree();

    // Each mark spans from 2 pixels above its line's top to 18 below. Thiss, characters 0 to 5, is
    // x 0 to 40. lnog starts at character 11, x 88 to 120. secnd starts after 36 characters and
    // the CR LF, at 38, on the third line at y 38.
    EXPECT_EQ(Marks(wrapped), (std::vector<Mark>{{0, 0, -2, 40, 18, u"Thiss"},
                                                 {11, 88, -2, 120, 18, u"lnog"},
                                                 {38, 0, 38, 40, 58, u"secnd"}}));
    // The 21-character word cannot fit in 20, so 17 characters and the dots are shown, and the
    // mark ends at 17 × 8 = 136.
    EXPECT_EQ(Marks(cut), (std::vector<Mark>{{0, 0, -2, 136, 18, u"Supercalifragilisticx"}}));
    EXPECT_TRUE(Marks(fine).empty());
    EXPECT_EQ(wrapped->GetLayout().rowRect.bottom - wrapped->GetLayout().rowRect.top, 60);
    // The first dictionary the speller opened comes from the settings.
    EXPECT_EQ(speller.opened.value(0), QStringLiteral("English")) << "the settings' dictionary";

    // Spell checking off, or an ink caption: no marks, and the engine is not asked.
    params.EnableSpellChecking = 0;
    speller.checked.clear();
    tree->RefreshTree();
    EXPECT_TRUE(Marks(wrapped).empty());
    EXPECT_TRUE(speller.checked.isEmpty());
    params.EnableSpellChecking = 1;
    // A tablet topic's caption gets no marks even with checking on.
    wrapped->put_IsTabletTask(VARIANT_TRUE);
    tree->RefreshTree();
    EXPECT_TRUE(Marks(wrapped).empty());
}

TEST_F(SpellingTest, TheRightButtonOpensTheSpellingMenuOnAMarkTheTopicMenuElsewhereTheColumnMenuOnTheHeader)
{
    CTask* task = Add(nullptr, u"Thiss is a lnog caption wrapped here\r\nsecnd line");
    tree->RefreshTree();
    // These suggestions answer the next request to the fake.
    speller.suggestions = {"long", "log"};

    // A right click on lnog first selects the topic, then shows the spelling menu. The menu lists
    // the suggestions as numbered commands on top, and again under their own numbers in the
    // replace-all submenu.
    const TreePopupMenu& spelling = RightClick(OnMark(task, 1));
    EXPECT_EQ(tree->GetCurrentTask(), task) << "the press selects first";
    EXPECT_EQ(spelling.resource, TreePopupMenu::SpellingMenu);
    EXPECT_EQ(spelling.top, (std::vector<TreeMenuItem>{{6554, u"long"}, {6555, u"log"}}));
    EXPECT_EQ(spelling.submenuText, u"miReplaceAll");
    EXPECT_EQ(spelling.submenu, (std::vector<TreeMenuItem>{{6700, u"long"}, {6701, u"log"}}));
    EXPECT_EQ(tree->MisspelledWord(), u"lnog");
    EXPECT_EQ(tree->MisspelledStart(), 11);
    EXPECT_EQ(speller.suggestedFor, QStringList{"lnog"});

    // The word on the third line; then a blank between words, past the caption's text, the header.
    EXPECT_EQ(RightClick(OnMark(task, 2)).resource, TreePopupMenu::SpellingMenu);
    EXPECT_EQ(tree->MisspelledStart(), 38);
    TreePoint between = OnMark(task, 1);
    between.x -= 5;
    // Five pixels left of lnog's box is the blank before it, where there is no word, so the topic
    // menu opens.
    EXPECT_EQ(RightClick(between).resource, TreePopupMenu::TopicMenu);
    // A point near the column's left edge, inside the row, also gets the topic menu.
    EXPECT_EQ(RightClick({tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics].left + 5, 30}).resource,
              TreePopupMenu::TopicMenu);
    // A header click shows no host menu. The column menu goes through the window at the screen
    // point, here the client point offset by 1000, 500.
    EXPECT_EQ(RightClick({300, 10}).resource, 0u);
    EXPECT_EQ(window.menuShownAt, (std::vector<TreePoint>{{1300, 510}})) << "the column menu, at the screen point";
    // Neither the header's bottom row nor a point below the single row (on screen 20 to 80) opens
    // any menu, so the window still shows only one.
    EXPECT_EQ(RightClick({300, 20}).resource, 0u) << "the header's bottom line opens nothing";
    EXPECT_EQ(RightClick({300, 140}).resource, 0u) << "below the rows there is no current topic";
    EXPECT_EQ(window.menuShownAt.size(), 1u);

    // Spell checking switched off since the rebuild: no spelling menu for the stale mark.
    const TreePoint mark = OnMark(task, 0);
    // The point was taken while the mark existed. With checking now off and no rebuild, the click
    // falls back to the topic menu.
    params.EnableSpellChecking = 0;
    EXPECT_EQ(RightClick(mark).resource, TreePopupMenu::TopicMenu);
}

TEST_F(SpellingTest, TheSpellingMenuCapitalisesForACapitalWordCapsItsSuggestionsAndSaysWhenThereAreNone)
{
    CTask* task = Add(nullptr, u"Teh teh");
    tree->RefreshTree();
    tree->SelectTask(task, false);
    // HitTestMisspelling on Teh picks the word for the popup without a right click.
    ASSERT_TRUE(tree->HitTestMisspelling(OnMark(task, 0).x, OnMark(task, 0).y));
    speller.suggestions = {"the", "ten"};
    // For a capitalised word the suggestions are capitalised, even though the engine is asked for
    // the lower-case word and the tree keeps it.
    TreePopupMenu menu = tree->BuildSpellingPopup();
    EXPECT_EQ(menu.top, (std::vector<TreeMenuItem>{{6554, u"The"}, {6555, u"Ten"}}));
    EXPECT_EQ(speller.suggestedFor, QStringList{"teh"}) << "the engine is asked for the lower-case word";
    EXPECT_EQ(tree->MisspelledWord(), u"teh");

    // With 17 suggestions the menu keeps 12: the, ten and w0 to w9, numbered 6554 to 6565, and the
    // submenu is cut the same way, ending at 6711. Nothing is capitalised, since teh is
    // lower-case.
    for (int i = 0; i < 15; ++i)
        speller.suggestions << QStringLiteral("w%1").arg(i);
    ASSERT_TRUE(tree->HitTestMisspelling(OnMark(task, 1).x, OnMark(task, 1).y));
    menu = tree->BuildSpellingPopup();
    ASSERT_EQ(menu.top.size(), 12u);
    EXPECT_EQ(menu.top.back(), (TreeMenuItem{6565, u"w9"}));
    EXPECT_EQ(menu.submenu.back().command, 6711u);

    speller.suggestions.clear();
    // With no suggestions there is one entry, NoSuggestions with the text key sNoWords, and an
    // empty submenu. The first suggestion's command is reported but disabled.
    menu = tree->BuildSpellingPopup();
    EXPECT_EQ(menu.top, (std::vector<TreeMenuItem>{{cmd::NoSuggestions, u"sNoWords"}}));
    EXPECT_TRUE(menu.submenu.empty());
    bn::ui::CommandState state;
    ASSERT_TRUE(tree->onUpdate(cmd::FirstSuggestion, state));
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(tree->onUpdate(cmd::NoSuggestions, state)) << "nothing handles the empty entry";
}

TEST_F(SpellingTest, TheTopicMenuSaysUncheckForADoneTopicDropsGoToUrlWithoutALinkAndEndsWithTheAddInCommands)
{
    CTask* task = Add(nullptr, u"ok");
    tree->RefreshTree();
    tree->SelectTask(task, false);

    // For an undone topic without a link, Check keeps the miCheck title, Go to URL is removed and
    // no add-in command is appended.
    TreePopupMenu menu = tree->BuildTopicPopup();
    EXPECT_EQ(menu.retitled, (std::vector<TreeMenuItem>{{cmd::Check, u"miCheck"}}));
    EXPECT_EQ(menu.removed, std::vector<UINT>{cmd::GotoUrl});
    EXPECT_TRUE(menu.appended.empty());

    // When the topic is done, linked and has two host add-ins, Check is retitled miUncheck,
    // nothing is removed, and the host's add-ins are appended.
    task->put_PercentComplete(100);
    task->SetHyperlink(bn::com::CComBSTR(u"https://example.org"), bn::com::CComBSTR(u""), bn::com::CComBSTR(u""));
    host.addIns = {{5600, u"Alarm"}, {5603, u"Snooze"}};
    menu = tree->BuildTopicPopup();
    EXPECT_EQ(menu.retitled, (std::vector<TreeMenuItem>{{cmd::Check, u"miUncheck"}}));
    EXPECT_TRUE(menu.removed.empty());
    EXPECT_EQ(menu.appended, host.addIns);
}

TEST_F(SpellingTest, ASuggestionReplacesExactlyTheClickedWordAsOneUndoStepAndOnlyWhileItIsStillThere)
{
    CTask* task = Add(nullptr, u"Teh cat\r\nteh dog");
    tree->RefreshTree();
    speller.suggestions = {"the"};
    CTaskTree* model = Model();
    // The undo count is taken first, so each change can be checked as a single step.
    const size_t steps = model->UndoStepCount();

    // The word of the second line, after the line break.
    RightClick(OnMark(task, 1));
    // teh on the second line starts at 9: after the 7 characters of Teh cat and the CR LF.
    ASSERT_EQ(tree->MisspelledStart(), 9);
    tree->BuildSpellingPopup();
    // The first suggestion replaces only that word, leaving the first line's Teh untouched.
    EXPECT_TRUE(tree->onCommand(cmd::FirstSuggestion));
    EXPECT_EQ(Name(task), u"Teh cat\r\nthe dog");
    EXPECT_EQ(model->UndoStepCount(), steps + 1);
    // After the rebuild, the replaced word has no mark left.
    EXPECT_EQ(Marks(task).size(), 1u) << "the rows were rebuilt";

    // A capital word gets a capital replacement.
    tree->HitTestMisspelling(OnMark(task, 0).x, OnMark(task, 0).y);
    // Teh is capitalised, so its replacement the becomes The.
    tree->BuildSpellingPopup();
    tree->OnSpellSuggestion(0);
    EXPECT_EQ(Name(task), u"The cat\r\nthe dog");
    // Each undo reverses one replacement.
    model->Undo();
    EXPECT_EQ(Name(task), u"Teh cat\r\nthe dog");
    model->Undo();
    EXPECT_EQ(Name(task), u"Teh cat\r\nteh dog");

    // The caption changed after the click: nothing is replaced, nothing recorded.
    tree->RefreshTree();
    tree->HitTestMisspelling(OnMark(task, 0).x, OnMark(task, 0).y);
    tree->BuildSpellingPopup();
    // The caption changes between the click and the choice, so Teh no longer stands as a word at
    // start 0. Nothing is replaced or recorded.
    task->put_Name(bn::com::CComBSTR(u"Tehh cat"));
    const size_t before = model->UndoStepCount();
    tree->OnSpellSuggestion(0);
    EXPECT_EQ(Name(task), u"Tehh cat");
    EXPECT_EQ(model->UndoStepCount(), before);

    // A locked topic keeps its caption, and its suggestions show disabled.
    task->put_Name(bn::com::CComBSTR(u"Teh cat"));
    tree->RefreshTree();
    tree->HitTestMisspelling(OnMark(task, 0).x, OnMark(task, 0).y);
    tree->BuildSpellingPopup();
    // The lock comes after the menu is built: the suggestion then shows disabled, and choosing it
    // leaves the caption as it is.
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, bn::com::CComBSTR(u"pw"));
    bn::ui::CommandState state;
    ASSERT_TRUE(tree->onUpdate(cmd::FirstSuggestion, state));
    EXPECT_FALSE(state.enabled);
    tree->OnSpellSuggestion(0);
    EXPECT_EQ(Name(task), u"Teh cat");
}

TEST_F(SpellingTest, ReplaceAllChangesWholeEqualWordsOfShownTopicsAsOneUndoStepAndTellsTheEngine)
{
    // teh stands as a whole word in a and parent. b holds Teh, plus teh inside longer words.
    // hidden's teh lies under a collapsed parent.
    CTask* a = Add(nullptr, u"teh end, teh.");
    CTask* b = Add(nullptr, u"Teh tehx xteh");
    CTask* parent = Add(nullptr, u"teh top");
    CTask* hidden = Add(parent, u"teh below");
    parent->put_IsExpanded(VARIANT_FALSE);
    tree->RefreshTree();
    speller.suggestions = {"the", "then"};
    CTaskTree* model = Model();
    const size_t steps = model->UndoStepCount();

    RightClick(OnMark(a, 0));
    tree->BuildSpellingPopup();
    // FirstReplaceAll + 1 is the second suggestion, then.
    EXPECT_TRUE(tree->onCommand(cmd::FirstReplaceAll + 1));
    EXPECT_EQ(Name(a), u"then end, then.");
    EXPECT_EQ(Name(b), u"Teh tehx xteh") << "case and whole words count";
    EXPECT_EQ(Name(parent), u"then top");
    EXPECT_EQ(Name(hidden), u"teh below") << "a topic without a row keeps the word";
    // The engine is told of the change as teh->then, and the whole replacement is one undo step.
    EXPECT_EQ(speller.changed, QStringList{"teh->then"});
    EXPECT_EQ(model->UndoStepCount(), steps + 1);
    model->Undo();
    EXPECT_EQ(Name(a), u"teh end, teh.");
    EXPECT_EQ(Name(parent), u"teh top");
}

TEST_F(SpellingTest, AddToDictionaryLearnsTheWordAsItStandsAndIgnoreAllIgnoresItBothRecheckTheCaptions)
{
    CTask* task = Add(nullptr, u"Brennic maps");
    tree->RefreshTree();
    bn::ui::CommandState state;
    // Before any misspelled word is picked, the command is reported but disabled.
    ASSERT_TRUE(tree->onUpdate(cmd::AddToDictionary, state));
    EXPECT_FALSE(state.enabled) << "no word was clicked yet";

    RightClick(OnMark(task, 0));
    tree->BuildSpellingPopup();
    ASSERT_TRUE(tree->onUpdate(cmd::IgnoreAll, state));
    EXPECT_TRUE(state.enabled);
    speller.checked.clear();
    // The word is learned as it stands in the caption, capital B included.
    EXPECT_TRUE(tree->onCommand(cmd::AddToDictionary));
    EXPECT_EQ(speller.learned, QStringList{"Brennic"});
    // Once the fake stops answering Brennic as wrong, the next paint checks the captions again and
    // finds no mark.
    speller.wrong.removeAll("Brennic"); // as the engine then answers
    EXPECT_FALSE(Underlined(Paint(), task)) << "the marks are computed again";
    EXPECT_TRUE(speller.checked.contains("Brennic"));

    // Brennic is no longer marked, so after the rebuild mark 0 is maps.
    speller.wrong << "maps";
    tree->RefreshTree();
    RightClick(OnMark(task, 0));
    EXPECT_EQ(tree->MisspelledWord(), u"maps");
    tree->BuildSpellingPopup();
    // The word goes to the engine's ignore list. The next paint shows no mark once the fake stops
    // answering maps as wrong.
    EXPECT_TRUE(tree->onCommand(cmd::IgnoreAll));
    EXPECT_EQ(speller.ignored, QStringList{"maps"});
    speller.wrong.removeAll("maps");
    EXPECT_FALSE(Underlined(Paint(), task));
}

TEST_F(SpellingTest, ARowsMarksAreMadeWhenItFirstShowsAndFollowAnEditedCaption)
{
    std::vector<CTask*> tasks;
    // Twenty short rows of 20 pixels push last to 400 to 420, far below the 150-pixel client.
    for (int i = 0; i < 20; ++i)
        tasks.push_back(Add(nullptr, u"all right"));
    CTask* last = Add(nullptr, u"the lnog one");
    tree->RefreshTree();
    // The rebuild marks nothing; captions are checked when their rows are painted.
    EXPECT_TRUE(speller.checked.isEmpty()) << "a rebuild checks no caption";

    // Only the rows on screen are checked; the last row is far below.
    EXPECT_FALSE(Underlined(Paint(), tasks.front()));
    // The paint checked the rows on screen but not last's lnog.
    EXPECT_FALSE(speller.checked.isEmpty());
    EXPECT_FALSE(speller.checked.contains("lnog"));
    speller.checked.clear();
    Paint();
    // The marks already made are kept, so a second paint asks the engine nothing.
    EXPECT_TRUE(speller.checked.isEmpty()) << "a row's marks are kept until the next rebuild";

    // Scrolling to the end brings last on screen, and its words are checked in caption order.
    tree->OnVScroll(ScrollCode::ThumbTrack, tree->VScrollMax());
    QImage image = Paint();
    EXPECT_TRUE(Underlined(image, last)) << "scrolled into view";
    EXPECT_EQ(speller.checked.mid(speller.checked.size() - 3), (QStringList{"the", "lnog", "one"}));
    EXPECT_FALSE(Underlined(image, tasks.back()));

    // A caption edited in the tree, and one changed by another part of the program before a rebuild.
    tree->SelectTask(last, false);
    // Editing in the tree sets the corrected caption as the name, and a paint then shows no mark.
    tree->BeginEditCaption();
    window.editText = u"the long one";
    tree->EndEditCaption();
    EXPECT_EQ(Name(last), u"the long one");
    EXPECT_FALSE(Underlined(Paint(), last));
    // A name changed outside the tree, with no rebuild, is marked again: lnog at x 0 to 32.
    last->put_Name(bn::com::CComBSTR(u"lnog again"));
    EXPECT_EQ(Marks(last), (std::vector<Mark>{{0, 0, -2, 32, 18, u"lnog"}}));
    EXPECT_TRUE(Underlined(Paint(), last));

    // Another dictionary chosen in the settings: it is opened and the rows are checked again.
    params.Dictionary = u"Deutsch";
    // A new dictionary in the settings is opened at the next paint, and the captions are checked
    // again.
    speller.checked.clear();
    Paint();
    EXPECT_EQ(speller.opened.back(), QStringLiteral("Deutsch"));
    EXPECT_TRUE(speller.checked.contains("lnog"));
}

TEST_F(SpellingTest, MarksAreWavyUnderlinesInTheSpellingColourOnlyWhileSpellCheckingIsOn)
{
    CTask* task = Add(nullptr, u"lnog");
    tree->RefreshTree();
    const QRgb spelling = bn::ui::toQColor(g_penSpelling).rgb();
    // The caption starts Indent right of the tree column's left edge; no horizontal scroll is
    // added.
    const LONG x0 = tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics].left + CTreeExtendedCtrl::Indent;
    const LONG y = task->GetLayout().rowRect.top - tree->ScrollY() + 18; // the mark's bottom on screen
    const QImage image = Paint();
    // One pixel a column over the word's 32 pixels: below the line, on it, above it, on it again.
    const int wave[4] = {1, 0, -1, 0};
    // In each of the word's 32 columns, exactly one of the three pixels around the bottom is in
    // the spelling colour, with offsets repeating every 4: +1, 0, −1, 0.
    for (LONG x = 0; x < 32; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            EXPECT_EQ(image.pixel(x0 + x, y + dy) == spelling, dy == wave[x % 4]) << "x " << x << " dy " << dy;
    EXPECT_NE(image.pixel(x0 + 32, y + 1), spelling) << "the word's right end is not underlined";

    // With checking off, the same area has no pixel of the spelling colour.
    params.EnableSpellChecking = 0;
    const QImage off = Paint();
    for (LONG x = 0; x < 32; ++x)
        for (LONG dy = -1; dy <= 1; ++dy)
            EXPECT_NE(off.pixel(x0 + x, y + dy), spelling);
}

TEST_F(SpellingTest, APaintWhileTheDictionaryIsReadShowsNoMarksAndTheWindowRepaintsWithThemOnceItIsIn)
{
    CTask* task = Add(nullptr, u"Thiss is a lnog");
    tree->RefreshTree();
    // The fake reports the dictionary still loading: the paint draws no marks, checks nothing, and
    // leaves a callback.
    speller.loading = true;
    speller.checked.clear();
    const QImage early = Paint();
    EXPECT_FALSE(Underlined(early, task));
    EXPECT_TRUE(speller.checked.isEmpty()) << "the paint does not wait for the dictionary";
    ASSERT_TRUE(speller.loaded);
    // The callback is taken out, and a second paint while loading sets no new one.
    std::function<void()> loaded = std::exchange(speller.loaded, nullptr);
    (void)Paint();
    EXPECT_FALSE(speller.loaded) << "a second paint meanwhile waits with the first";

    // A right click still finds the word: it waits for the dictionary.
    EXPECT_EQ(RightClick(OnMark(task, 0)).resource, TreePopupMenu::SpellingMenu);

    // Once loading is done, the callback invalidates the window once, and the next paint shows the
    // marks.
    speller.loading = false;
    const int invalidated = window.invalidated;
    loaded();
    EXPECT_EQ(window.invalidated, invalidated + 1);
    EXPECT_TRUE(Underlined(Paint(), task));

    // A tree gone before the dictionary is in is not called back.
    speller.loading = true;
    // A rebuild and a paint while loading leave another callback. Once the tree is destroyed,
    // calling that callback invalidates nothing.
    tree->RefreshTree();
    (void)Paint();
    ASSERT_TRUE(speller.loaded);
    std::function<void()> late = std::exchange(speller.loaded, nullptr);
    tree.reset();
    const int before = window.invalidated;
    late();
    EXPECT_EQ(window.invalidated, before);
}

} // namespace
