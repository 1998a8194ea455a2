// Mnemonics given to menu items that have none, unique in their menu, and the text without them.
#include "platform/ui/MenuMnemonics.h"
#include "support/QtApp.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Flattens a menu into its item texts, with "-" for each separator, so a whole menu is checked
// against one expected list.
QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(MenuMnemonics, EachItemGetsAFreeLetterWordStartsFirstAndGivenMarkersStay)
{
    bn::test::qtApp();
    // Each case pairs the texts as added with what assignMnemonics should leave. For "File",
    // "Format", "Find", File takes F, Format skips it and takes o, and Find takes i. A word start
    // wins, as in "Save &as...". "&&" is a literal ampersand, not a marker. The text after a tab
    // is left alone. A digit counts as a letter.
    const struct {
        QStringList items;
        QStringList marked;
    } cases[] = {
        {{"Save", "Save as...", "-", "Exit"}, {"&Save", "Save &as...", "-", "&Exit"}},
        {{"E&xit", "Edit", "Export"}, {"E&xit", "&Edit", "Ex&port"}},
        {{"File", "Format", "Find"}, {"&File", "F&ormat", "F&ind"}},
        {{"Salt && pepper", "Sugar\tCtrl+S", "1 plan.bnp"}, {"&Salt && pepper", "S&ugar\tCtrl+S", "&1 plan.bnp"}},
        {{"ab", "ba", "ab "}, {"&ab", "&ba", "ab "}}, // no letter left: the item keeps its text
    };
    for (const auto& c : cases) {
        QMenu menu;
        for (const QString& item : c.items)
            item == "-" ? menu.addSeparator() : menu.addAction(item);
        bn::ui::assignMnemonics(&menu);
        EXPECT_EQ(Texts(menu), c.marked) << c.items.join('|').toStdString();
    }
}

// Each menu of the bar, and each popup inside a menu, draws its letters separately: "&Open" and
// "&Old" both start with O.
TEST(MenuMnemonics, BarsPopupsAndItemsAddedLater)
{
    bn::test::qtApp();
    QMenuBar bar;
    QMenu* file = bar.addMenu("File");
    file->addAction("Open");
    QMenu* recent = file->addMenu("Recent files");
    recent->addAction("Old");
    bar.addMenu("Format");
    bn::ui::assignMnemonics(&bar);
    EXPECT_EQ(bar.actions()[0]->text(), "&File");
    EXPECT_EQ(bar.actions()[1]->text(), "F&ormat");
    EXPECT_EQ(Texts(*file), (QStringList{"&Open", "&Recent files"}));
    EXPECT_EQ(Texts(*recent), QStringList{"&Old"});

    file->addAction("Print");
    // The new text carries no marker, so it can only get one when the menu is next about to show.
    recent->actions()[0]->setText("Older"); // retranslated
    // The signals stand in for opening the menus. The items that are new or renamed get their
    // letters then.
    emit file->aboutToShow();
    emit recent->aboutToShow();
    EXPECT_EQ(Texts(*file), (QStringList{"&Open", "&Recent files", "&Print"}));
    EXPECT_EQ(Texts(*recent), QStringList{"&Older"});
}

TEST(MenuMnemonics, TheTextWithoutItsMarker)
{
    // A doubled "&&" becomes a single "&" and a single "&" is dropped, but a trailing "&" with
    // nothing after it stays.
    for (const auto& [marked, plain] : {std::pair{"Save &as...", "Save as..."}, {"&&Salt && &pepper", "&Salt & pepper"},
                                        {"Plain", "Plain"}, {"End&", "End&"}})
        EXPECT_EQ(bn::ui::withoutMnemonic(marked), plain);
}

} // namespace
