// The spelling pass over topic names with a scripted engine: replacing, learning and ending, the
// positions after a replacement, what is written back and when a step is recorded.
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ModelFixture.h"
#include "Brennic/panes/PaneFakes.h"
#include "Brennic/panes/TaskInfoDispatcher.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;

namespace
{

// Fixture that wires a fake host, notes pane and scripted speller into one TaskInfoDispatcher.
// ModelTest::SetUp runs first so that tree exists before the host receives it.
class NameSpellingTest : public bn::test::ModelTest
{
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        host.tree = tree;
        dispatcher.SetHost(&host);
        dispatcher.SetNotesPane(&notes);
        dispatcher.SetSpeller(&speller);
    }

    // Adds a topic, then clears its modify mask, the undo history and the host's recorded events,
    // so a test sees only what the spelling pass does.
    CTask* Topic(const char16_t* name)
    {
        CTask* t = Add(0, name);
        t->put_ModifyMask(0);
        tree->ClearUndo();
        host.fired.clear();
        return t;
    }

    static std::u16string Name(CTask* t) { return std::u16string(t->InternalGetName().view()); }

    bn::test::FakeTaskInfoHost host;
    bn::test::FakeNotesPane notes;
    bn::test::ScriptedSpeller speller;
    TaskInfoDispatcher dispatcher;
};

TEST_F(NameSpellingTest, ALongerReplacementKeepsTheRestAndTheCheckGoesOnAfterIt)
{
    CTask* t = Topic(u"teh cat, dgo");
    speller.wrong = {"teh", "dgo"};
    // Both misspelt words get an answer. "teh" becomes the longer "the big", which shifts later
    // positions by 7 - 3 = 4, and "dgo" becomes "dog".
    speller.answers = {{0x02, "the big"}, {0x80, "dog"}};
    EXPECT_FALSE(dispatcher.SpellCheckTask(t));
    EXPECT_EQ(Name(t), u"the big cat, dog");
    // The replacement itself is not checked again; the words after it are, in order.
    EXPECT_EQ(speller.checked, QStringList({"teh", "cat", "dgo"}));
    // The host sees two updates for the two replacements.
    EXPECT_EQ(host.OfKind("update").size(), 2u);
    EXPECT_EQ(tree->UndoCount(), 1u); // one step for the pass, taken before the first change
    // Undoing the single step restores the whole original name, both words included.
    tree->Undo();
    bn::com::CComPtr<ITask> undone;
    ASSERT_EQ(S_OK, tree->GetTask(t->InternalGetID(), &undone));
    EXPECT_EQ(bn::test::NameOf(undone), u"teh cat, dgo");
}

TEST_F(NameSpellingTest, AnUnchangedNameIsNotWrittenAndTakesNoStep)
{
    // Names with no words, or whose words the speller accepts, stay untouched: no write, no undo
    // step and no host event. "(a)b" shows that brackets split words.
    const struct {
        const char16_t* name;
        QStringList expectChecked;
    } cases[] = {
        {u" ,.;:!?", {}},                   // separators only
        {u"good words", {"good", "words"}}, // all accepted
        {u"(a)b", {"a", "b"}},
    };
    for (const auto& tc : cases) {
        CTask* t = Topic(tc.name);
        // checked is cleared for each case because the speller is shared across the loop.
        speller.checked.clear();
        EXPECT_FALSE(dispatcher.SpellCheckTask(t));
        EXPECT_EQ(Name(t), tc.name);
        EXPECT_EQ(speller.checked, tc.expectChecked);
        EXPECT_EQ(tree->UndoCount(), 0u);
        EXPECT_TRUE(host.fired.empty());
    }
}

TEST_F(NameSpellingTest, CarriageReturnsAreDroppedAndTheLinesCheckedAsWords)
{
    // The CRLF becomes a lone LF in the stored name. That change alone is written and takes one
    // undo step, though no word was wrong.
    CTask* t = Topic(u"a\r\nb");
    EXPECT_FALSE(dispatcher.SpellCheckTask(t));
    EXPECT_EQ(speller.checked, QStringList({"a", "b"}));
    EXPECT_EQ(Name(t), u"a\nb");
    EXPECT_EQ(tree->UndoCount(), 1u);
}

TEST_F(NameSpellingTest, LearningAndIgnoringLeaveTheName)
{
    CTask* t = Topic(u"foo bar");
    speller.wrong = {"foo", "bar"};
    // There is one answer for each wrong word, in order. Only foo ends up in the learned list, and
    // neither answer changes the name.
    speller.answers = {{0x40, {}}, {0x04, {}}};
    EXPECT_FALSE(dispatcher.SpellCheckTask(t));
    EXPECT_EQ(speller.learned, QStringList({"foo"}));
    EXPECT_EQ(Name(t), u"foo bar");
    EXPECT_EQ(tree->UndoCount(), 0u);
}

TEST_F(NameSpellingTest, EndingTheCheckStopsThePassAndCheckedNotesFollowEachName)
{
    // g_pParams is a global, so the test points it at a local and resets it to nullptr at the end
    // to keep later tests from seeing a dead object.
    CParams params;
    params.Dictionary = u"English";
    g_pParams = &params;
    CTask* t1 = Topic(u"one");
    CTask* t2 = Topic(u"twoo three");
    CTask* t3 = Topic(u"fourr");
    speller.wrong = {"twoo", "fourr"};
    // Each of three ending answers is tried in turn. Whichever one ends the check, the pass stops
    // at twoo, so fourr in the third topic is never checked or changed.
    for (const SpellAnswer& end : {SpellAnswer{0x10, {}}, SpellAnswer{0x20, {}}, SpellAnswer{0x101, {}}}) {
        speller.answers = {end};
        speller.checked.clear();
        notes.calls.clear();
        host.rows = {t1, t2, t3};
        host.current = t1;
        dispatcher.SpellCheckAll(true);
        // With true, rows get expanded; the next test's false call expands none.
        EXPECT_EQ(host.expanded > 0, true);
        EXPECT_EQ(speller.checked, QStringList({"one", "twoo"})); // the third topic is left unchecked
        // The notes are checked once, after the first topic's name; the second name ends the pass
        // before its notes are reached.
        EXPECT_EQ(std::count(notes.calls.begin(), notes.calls.end(), "SpellCheckNotes"), 1);
        EXPECT_EQ(Name(t3), u"fourr");
    }
    // The dictionary named in the parameters is the one opened.
    EXPECT_EQ(speller.opened.back(), "English");
    // The shown topic is the current one again.
    EXPECT_EQ(dispatcher.GetShownTask(), t1);
    g_pParams = nullptr;
}

TEST_F(NameSpellingTest, EndingInTheNotesStopsThePassAndSelectedTopicsAreChecked)
{
    CTask* t1 = Topic(u"one");
    CTask* t2 = Topic(u"two");
    host.selected = {t1, t2};
    // The fake ends the pass inside the first topic's notes, so the second selected topic is never
    // checked.
    notes.endInNotes = true;
    dispatcher.SpellCheckAll(false);
    EXPECT_EQ(host.expanded, 0);
    EXPECT_EQ(speller.checked, QStringList({"one"}));
}

TEST_F(NameSpellingTest, DictionaryNamesThatLeaveTheFolderAreRefused)
{
    CParams params;
    g_pParams = &params;
    // Names containing "..", a slash or a backslash, and the empty name, are refused before any
    // dictionary is opened.
    for (const char16_t* bad : {u"../etc/x", u"a/b", u"a\\b", u"..", u"x..y", u""}) {
        params.Dictionary = bad;
        speller.opened.clear();
        dispatcher.SpellCheckAll(false);
        EXPECT_TRUE(speller.opened.isEmpty());
        EXPECT_FALSE(TaskInfoDispatcher::IsValidDictionaryName(QString::fromUtf16(bad)));
    }
    EXPECT_TRUE(TaskInfoDispatcher::IsValidDictionaryName("en_GB"));
    g_pParams = nullptr;
}

} // namespace
