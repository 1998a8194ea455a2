// Finding a text in the map: how a text matches, the places searched, matches under collapsed
// topics, find next, and the messages at the end.
#include "TreeFixture.h"
#include "platform/ui/Prompts.h"

namespace bn::test
{
namespace
{

class Messages final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString& caption, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        shown.push_back((text + " | " + caption).toStdString());
        return bn::ui::MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
};

using Options = CTreeExtendedCtrl::FindOptions;

class TreeFindTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        previous = bn::ui::installMessageBoxes(&messages);
    }
    void TearDown() override
    {
        bn::ui::installMessageBoxes(previous);
        TreeTest::TearDown();
    }
    static Options Only(bool Options::*place)
    {
        Options options{false, false, false, false, false, false};
        options.*place = true;
        return options;
    }
    void Collapse(CTask* task) { task->put_IsExpanded(VARIANT_FALSE); }

    Messages messages;
    bn::ui::MessageBoxes* previous = nullptr;
};

TEST_F(TreeFindTest, HowATextMatches)
{
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool matchCase, wholeWord, matches;
    } cases[] = {
        {u"concat cat", u"cat", false, false, true},
        {u"concat cat", u"cat", false, true, false}, // only the first occurrence counts
        {u"cat concat", u"cat", false, true, true},
        {u"feed (cat).", u"cat", false, true, true},
        {u"a cat;b", u"cat", false, true, true},
        {u"cat,dog", u"cat", false, true, true},
        {u"cats", u"cat", false, true, false},
        {u"bobcat", u"cat", false, true, false},
        {u"cat-flap", u"cat", false, true, false}, // a hyphen joins words
        {u"Feed the CAT", u"cat", false, false, true},
        {u"Feed the CAT", u"cat", true, false, false},
        {u"Feed the Cat", u"Cat", true, true, true},
        {u"Über", u"über", false, false, true},
        {u"", u"cat", false, false, false},
    };
    for (const auto& c : cases) {
        tree->Find(u"", Options{c.matchCase, c.wholeWord, true, true, true, true});
        EXPECT_EQ(c.matches, tree->MatchText(c.text, c.pattern))
            << std::string(QString::fromUtf16(c.text).toUtf8()) << " / case " << c.matchCase << " word " << c.wholeWord;
    }
}

TEST_F(TreeFindTest, EachPlaceIsSearchedOnlyWhenChosen)
{
    CTask* caption = Add(nullptr, u"Buy milk");
    CTask* resources = Add(nullptr, u"Shop");
    resources->put_Resources(bn::com::CComBSTR(u"Ann, MILKman"));
    CTask* categories = Add(nullptr, u"Fridge");
    categories->put_Categories(bn::com::CComBSTR(u"dairy;milk"));
    CTask* notes = Add(nullptr, u"Recipe");
    notes->InternalGetNote()->put_Notes(bn::com::CComBSTR(u"two cups of milk"));
    tree->RefreshTree();

    const struct {
        bool Options::*place;
        CTask* found;
        const char* selection; // what the panes selected last
    } cases[] = {
        {&Options::captions, caption, nullptr},
        {&Options::resources, resources, "resources 5 4"},
        {&Options::categories, categories, "categories 6 4"},
        {&Options::notes, notes, "notes"},
    };
    for (const auto& c : cases) {
        panes.selections.clear();
        tree->Find(u"milk", Only(c.place));
        EXPECT_EQ(c.found, tree->GetCurrentTask());
        EXPECT_TRUE(tree->Found());
        if (c.selection) {
            ASSERT_FALSE(panes.selections.empty());
            EXPECT_EQ(c.selection, panes.selections.back());
        }
    }
    EXPECT_TRUE(messages.shown.empty());

    // The notes search shows every topic it looks at in the panes.
    panes.shown.clear();
    tree->Find(u"cups", Only(&Options::notes));
    std::vector<CTask*> shown;
    for (const auto& [task, flag] : panes.shown)
        if (task && (shown.empty() || shown.back() != task)) shown.push_back(task);
    EXPECT_EQ((std::vector<CTask*>{caption, resources, categories, notes}), shown);
}

TEST_F(TreeFindTest, AMatchUnderCollapsedTopicsIsShownAndFindNextGoesOn)
{
    CTask* a = Add(nullptr, u"A");
    CTask* b = Add(a, u"B");
    CTask* first = Add(b, u"the cat sleeps");
    CTask* c = Add(nullptr, u"C");
    CTask* second = Add(c, u"Cat food");
    Add(nullptr, u"concat");
    Collapse(a);
    Collapse(b);
    Collapse(c);
    tree->RefreshTree();
    ASSERT_EQ(-1, tree->RowOf(first));

    tree->Find(u"cat", Options{false, true, true, true, true, true});
    EXPECT_EQ(first, tree->GetCurrentTask());
    EXPECT_FALSE(a->IsCollapsed());
    EXPECT_FALSE(b->IsCollapsed());
    EXPECT_TRUE(c->IsCollapsed()) << "only the way down to the match opens";
    EXPECT_EQ((std::vector<LONG>{tree->RowOf(first)}), Selected());
    EXPECT_EQ(first, panes.shown.back().first);

    tree->FindNext();
    EXPECT_EQ(second, tree->GetCurrentTask());
    EXPECT_FALSE(c->IsCollapsed());
    EXPECT_EQ((std::vector<LONG>{tree->RowOf(second)}), Selected()) << "the earlier match is no longer selected";
    EXPECT_TRUE(messages.shown.empty());

    // "concat" is no whole word: the search has reached the end and goes back to the first row.
    tree->FindNext();
    EXPECT_EQ((std::vector<std::string>{"sEndFind | sBrennicPro"}), messages.shown);
    EXPECT_EQ(0u, CurrentRow());
    EXPECT_FALSE(tree->Found());
}

TEST_F(TreeFindTest, NothingFoundSaysSoAndSelectsTheFirstRow)
{
    AddRoots(3);
    tree->SelectRow(2, false);
    tree->Find(u"zebra", Options{});
    EXPECT_EQ((std::vector<std::string>{"sNotFind | Brennic Pro"}), messages.shown);
    EXPECT_EQ(0u, CurrentRow());
    EXPECT_FALSE(tree->Found());
}

TEST_F(TreeFindTest, AnEmptyTextKeepsTheOptionsAndDoesNothingElse)
{
    AddRoots(2);
    tree->SelectRow(1, false);
    tree->Find(u"", Options{true, true, false, true, false, true});
    EXPECT_EQ(1u, CurrentRow());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(tree->GetFindOptions().matchCase);
    EXPECT_FALSE(tree->GetFindOptions().captions);
    tree->FindNext(); // nothing to look for
    EXPECT_EQ(1u, CurrentRow());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TreeFindTest, AnOpenCaptionEditIsCommittedAndAnnouncedFirst)
{
    std::vector<CTask*> roots = AddRoots(2);
    tree->SelectRow(1, false);
    tree->BeginEditCaption();
    window.TypeIntoCaptionEdit(u"needle");
    host.calls.clear();
    const size_t undoSteps = Model()->UndoCount();

    tree->Find(u"needle", Options{});
    EXPECT_EQ(u"needle", Name(roots[1]));
    EXPECT_FALSE(window.editVisible);
    EXPECT_FALSE(g_bEditingCaption);
    EXPECT_EQ(1, std::count(host.calls.begin(), host.calls.end(), "NotifyTaskUpdated"));
    EXPECT_EQ(undoSteps + 1, Model()->UndoCount());
    EXPECT_EQ(roots[1], tree->GetCurrentTask());
}

} // namespace
} // namespace bn::test
