// The dialog of the interactive check, driven by clicks and keys: the code and replacement of each
// button, what it tells the engine, the suggestions, and the words answered without asking.
#include "../SpellFixture.h"

#include "platform/spell/SpellEngine.h"
#include "platform/spell/ui/SpellDialog.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bn::spell;

namespace bn::test
{
namespace
{

class SpellDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qtApp();
        folder.Write("Animals", {"cat", "dog", "cot", "cut"}, "UTF-8", "TRY aeiouctdgo\n");
        ASSERT_TRUE(engine.open("Animals"));
    }

    template <class W> W* Child(QWidget& dialog, const char* name)
    {
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, w) << name;
        return w;
    }

    DictionaryFolder folder;
    SpellEngine engine;
};

TEST_F(SpellDialogTest, EachButtonAnswersWithItsCode)
{
    const struct {
        const char* button;
        int32_t action;
        QString replacement;
    } cases[] = {
        {"ignore", ActionIgnore, ""},          {"ignoreAll", ActionIgnoreAll, ""}, {"change", ActionChange, "cat"},
        {"changeAll", ActionChangeAll, "cat"}, {"add", ActionLearn, ""},           {"cancel", ActionCancel, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SpellEngine fresh;
        ASSERT_TRUE(fresh.open("Animals"));
        SpellDialog dialog(fresh, "cxt");
        dialog.show();
        QTest::mouseClick(Child<QPushButton>(dialog, c.button), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(c.action, dialog.choice().action);
        EXPECT_EQ(c.replacement, dialog.choice().replacement);
        EXPECT_EQ(c.action == ActionIgnoreAll, fresh.check("cxt")) << "only Ignore All tells the engine to accept it";
        EXPECT_EQ(c.action == ActionChangeAll, fresh.changeAllReplacement("cxt").has_value());
        EXPECT_EQ(c.action == ActionLearn, learnsWord(c.action));
        EXPECT_EQ(c.action == ActionCancel, stopsCheck(c.action));
    }
}

TEST_F(SpellDialogTest, SuggestionsFillTheReplacement)
{
    SpellDialog dialog(engine, "cxt");
    dialog.show();
    auto* list = Child<QListWidget>(dialog, "suggestions");
    auto* changeTo = Child<QLineEdit>(dialog, "changeTo");
    EXPECT_EQ("cxt", Child<QLineEdit>(dialog, "word")->text());
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), changeTo->text()) << "the best suggestion is proposed";
    EXPECT_TRUE(Child<QPushButton>(dialog, "change")->isDefault());

    list->setCurrentRow(2);
    EXPECT_EQ(list->item(2)->text(), changeTo->text());
    const QString chosen = list->item(1)->text();
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(ActionChange, dialog.choice().action);
    EXPECT_EQ(chosen, dialog.choice().replacement);
}

TEST_F(SpellDialogTest, ATypedReplacementAndAnEmptyOne)
{
    SpellDialog dialog(engine, "cxt");
    dialog.show();
    auto* changeTo = Child<QLineEdit>(dialog, "changeTo");
    changeTo->clear();
    EXPECT_FALSE(Child<QPushButton>(dialog, "change")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "changeAll")->isEnabled());
    QTest::keyClicks(changeTo, "Katze");
    QTest::keyClick(changeTo, Qt::Key_Return);
    EXPECT_EQ(ActionChange, dialog.choice().action) << "Enter changes";
    EXPECT_EQ("Katze", dialog.choice().replacement);
}

TEST_F(SpellDialogTest, WithoutSuggestionsAndClosedByEscape)
{
    SpellDialog dialog(engine, "qqqqqqqq");
    dialog.show();
    auto* list = Child<QListWidget>(dialog, "suggestions");
    ASSERT_EQ(1, list->count());
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled) << "a note, not a suggestion";
    EXPECT_TRUE(Child<QPushButton>(dialog, "ignore")->isDefault());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ActionCancel, dialog.choice().action);
    EXPECT_TRUE(stopsCheck(dialog.choice().action));
}

TEST_F(SpellDialogTest, AskAnswersAReplacedWordWithoutADialog)
{
    engine.changeAll("cxt", "cat");
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    const SpellChoice choice = SpellDialog::ask(engine, "cxt");
    EXPECT_EQ(ActionChangeAll, choice.action);
    EXPECT_EQ("cat", choice.replacement);
    QApplication::processEvents();
    EXPECT_FALSE(shown);

    // Any other word is asked about.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->findChild<QPushButton*>("ignore"), Qt::LeftButton);
    });
    EXPECT_EQ(ActionIgnore, SpellDialog::ask(engine, "dgg").action);
}

TEST(SpellAction, CodesOfOtherCallersAndTheirOrder)
{
    EXPECT_TRUE(stopsCheck(0x20));
    EXPECT_TRUE(stopsCheck(0x101));
    EXPECT_FALSE(stopsCheck(0x100));
    EXPECT_FALSE(stopsCheck(ActionIgnore));
    EXPECT_TRUE(replacesWord(ActionChange) && replacesWord(ActionChangeAll));
    EXPECT_FALSE(replacesWord(ActionLearn) || replacesWord(ActionIgnoreAll));
}

} // namespace
} // namespace bn::test
