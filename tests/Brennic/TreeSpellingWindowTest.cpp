// Caption spelling in the program's window: the English dictionary beside the program marks a
// misspelled caption word, a right click on it pops the spelling menu up over the tree, and choosing
// a suggestion puts it into the caption; a right click elsewhere pops the topic menu up.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/MenuTable.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

class TreeSpellingWindow : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->OnCreate(true));
        frame->resize(1000, 700);
        frame->show();
        tree = frame->GetView()->GetTreeExtendedCtrl();
    }
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(tree->Window())->viewport(); }
    // The client point on the first mark of `task`, or on its caption's left when it has none.
    QPoint OnMark(CTask* task) const
    {
        const CTask::Layout& layout = task->GetLayout();
        const LONG left = tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics].left - tree->ScrollX() +
                          layout.rowRect.left + CTreeExtendedCtrl::Indent;
        const LONG top = layout.rowRect.top - tree->ScrollY();
        const std::vector<SpellMark>& marks = tree->SpellMarks(task);
        if (marks.empty()) return QPoint(int(left - 5), int(top + 5));
        const SpellMark& mark = marks.front();
        return QPoint(int(left + mark.left + 2), int(top + mark.top + 6));
    }
    std::u16string Name(CTask* task) const
    {
        bn::com::CComBSTR name;
        task->get_Name(&name);
        return std::u16string(name.view());
    }

    CTreeExtendedCtrl* tree = nullptr;
};

TEST_F(TreeSpellingWindow, ARightClickOnAMarkedWordOffersTheDictionarysSuggestionsAndOneReplacesTheWord)
{
    bn::com::CComPtr<ITask> added;
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan the wekend"), &added));
    auto* task = static_cast<CTask*>(added.p);
    tree->RefreshTree();
    ASSERT_EQ(tree->SpellMarks(task).size(), 1u) << "English beside the program marks the word";
    EXPECT_EQ(tree->SpellMarks(task)[0].word, u"wekend");

    QTest::mouseClick(Viewport(), Qt::RightButton, {}, OnMark(task));
    QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("spellingMenu"));
    ASSERT_NE(menu, nullptr);
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    const QString first = items[0]->text();
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(first.contains(QStringLiteral("weekend"), Qt::CaseInsensitive)) << first.toStdString();
    const int replaceAll = bn::ui::findItemByText(items, QStringLiteral("Replace all"));
    ASSERT_GT(replaceAll, 0) << "translated";
    EXPECT_EQ(bn::ui::findItemByText(items, QStringLiteral("Add to dictionary")), replaceAll + 2);

    items[0]->trigger();
    menu->close();
    QTRY_COMPARE(QString::fromStdU16String(Name(task)), QStringLiteral("Plan the ") + first);
    EXPECT_TRUE(tree->SpellMarks(task).empty());
    tree->GetTaskTree()->Undo();
    EXPECT_EQ(Name(task), u"Plan the wekend");

    // Elsewhere on the row: the topic menu.
    tree->RefreshTree();
    QPoint elsewhere = OnMark(task);
    elsewhere.setX(elsewhere.x() - 40);
    QTest::mouseClick(Viewport(), Qt::RightButton, {}, elsewhere);
    QMenu* topic = frame->findChild<QMenu*>(QStringLiteral("topicMenu"));
    ASSERT_NE(topic, nullptr);
    QTRY_VERIFY(topic->isVisible());
    EXPECT_EQ(bn::ui::findItemByText(topic->actions(), QStringLiteral("Go to hyperlink")), -1) << "no hyperlink";
    EXPECT_GT(bn::ui::findItemByText(topic->actions(), QStringLiteral("Mark as done")), 0);
    topic->close();
}

TEST_F(TreeSpellingWindow, ShiftF10AndTheMenuKeyOpenTheMenusOfTheCurrentTopic)
{
    bn::com::CComPtr<ITask> misspelt, plain;
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan the wekend"), &misspelt));
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan the week"), &plain));
    tree->RefreshTree();
    tree->SelectTask(static_cast<CTask*>(misspelt.p), false);
    tree->Window()->setFocus();

    // On a misspelt caption: the suggestions for its word, under the word.
    QTest::keyClick(tree->Window(), Qt::Key_F10, Qt::ShiftModifier);
    QMenu* spelling = frame->findChild<QMenu*>(QStringLiteral("spellingMenu"));
    ASSERT_NE(spelling, nullptr);
    QTRY_VERIFY(spelling->isVisible());
    EXPECT_TRUE(spelling->actions().value(0)->text().contains(QStringLiteral("weekend"), Qt::CaseInsensitive));
    EXPECT_EQ(tree->MisspelledWord(), u"wekend");
    const QRect row = Viewport()->rect().translated(Viewport()->mapToGlobal(QPoint()));
    EXPECT_TRUE(row.contains(spelling->geometry().topLeft())) << "over the tree, at the topic";
    spelling->close();

    // Elsewhere the topic menu; the menu key does the same as Shift+F10.
    tree->SelectTask(static_cast<CTask*>(plain.p), false);
    QTest::keyClick(tree->Window(), Qt::Key_Menu);
    QMenu* topic = frame->findChild<QMenu*>(QStringLiteral("topicMenu"));
    ASSERT_NE(topic, nullptr);
    QTRY_VERIFY(topic->isVisible());
    EXPECT_GT(bn::ui::findItemByText(topic->actions(), QStringLiteral("Mark as done")), 0);
    topic->close();
}

} // namespace
} // namespace bn::test
