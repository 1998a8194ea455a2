// The widget, driven by synthetic mouse and keyboard input on the offscreen platform: it passes the
// events on, shows the caption editor and the column menu, and paints through the painter.
#include "TreeFixture.h"
#include "support/QtApp.h"

#include "Brennic/treeview/CTreeExtendedWnd.h"
#include "Brennic/treeview/TreeFonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{

using namespace bn::test;

class WidgetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_bEditingCaption = false;
        tree = std::make_unique<CTreeExtendedCtrl>(params, nullptr);
        tree->SetTreeHost(&host);
        auto* layout = new QVBoxLayout(&top);
        wnd = static_cast<CTreeExtendedWnd*>(tree->Create(&top));
        other = new QLineEdit(&top);
        layout->addWidget(wnd);
        layout->addWidget(other);
        AddBuiltInTreeColumns(*tree, nullptr);
        for (const char16_t* name : {u"alpha", u"beta", u"gamma", u"delta"})
            tasks.push_back(Add(name));
        tree->RefreshTree();
        top.resize(900, 400);
        top.show();
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        wnd->setFocus();
    }
    void TearDown() override { tree.reset(); }

    CTask* Add(const char16_t* name)
    {
        bn::com::CComPtr<ITask> task;
        tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(name), &task);
        return static_cast<CTask*>(static_cast<ITask*>(task));
    }
    QPoint RowPoint(size_t row) const
    {
        const tagRECT& r = tree->Rows()[row]->GetLayout().rowRect;
        return QPoint(200, (r.top + r.bottom) / 2 - tree->ScrollY());
    }
    QWidget* Viewport() const { return wnd->viewport(); }
    std::u16string Name(CTask* task)
    {
        bn::com::CComBSTR name;
        task->get_Name(&name);
        return std::u16string(name.view());
    }

    QApplication& app = qtApp(); // before the first widget
    CParams params;
    FakeTaskInfoDispatcher panes;
    ScopedModelHook<ITaskInfoDispatcher> panesHook{&panes};
    FakeTreeHost host;
    QWidget top;
    CTreeExtendedWnd* wnd = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<CTreeExtendedCtrl> tree;
    std::vector<CTask*> tasks;
};

TEST_F(WidgetTest, IsTheBrennicTreeWithScrollBarsAlwaysShown)
{
    EXPECT_EQ(wnd->objectName(), "BrennicTree");
    EXPECT_EQ(tree->Window(), wnd);
    EXPECT_TRUE(wnd->verticalScrollBar()->isVisible());
    EXPECT_FALSE(wnd->verticalScrollBar()->isEnabled()) << "nothing to scroll: shown disabled";
    EXPECT_EQ(tree->TreeWindow()->ClientHeight(), Viewport()->height());
}

TEST_F(WidgetTest, ClicksAndKeysSelect)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(tree->GetCurrentTask(), tasks[1]);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(3));
    EXPECT_EQ(tree->SelectedRows().size(), 3u);
    QTest::keyClick(wnd, Qt::Key_Up);
    EXPECT_EQ(tree->GetCurrentTask(), tasks[0]);
    QTest::keyClick(wnd, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree->SelectedRows(), (std::vector<LONG>{0, 1}));
}

TEST_F(WidgetTest, TheCaptionEditorOpensCommitsAndCancelsByKeys)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(2));
    QTest::keyClick(wnd, Qt::Key_F2);
    QPlainTextEdit* edit = wnd->CaptionEditBox();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->toPlainText(), "gamma");
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "one");
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(edit, "two");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(Name(tasks[2]), u"one\ntwo");
    EXPECT_TRUE(wnd->hasFocus()) << "the focus goes back to the tree";

    QTest::keyClick(wnd, Qt::Key_F2);
    QTest::keyClicks(edit, "dropped");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(Name(tasks[2]), u"one\ntwo");
}

TEST_F(WidgetTest, TypingALetterStartsTheEdit)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(0));
    QTest::keyClicks(wnd, "z");
    QPlainTextEdit* edit = wnd->CaptionEditBox();
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, "ed");
    EXPECT_EQ(edit->toPlainText(), "zed");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(Name(tasks[0]), u"zed");
}

TEST_F(WidgetTest, TheEditorCommitsWhenTheFocusGoesElsewhereButNotToAPopup)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(1));
    QTest::keyClick(wnd, Qt::Key_F2);
    QPlainTextEdit* edit = wnd->CaptionEditBox();
    QTest::keyClicks(edit, "kept");
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit, &popup);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->isVisible());
    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!edit->isVisible());
    EXPECT_EQ(Name(tasks[1]), u"kept");
}

TEST_F(WidgetTest, DraggingATopicOntoARowMovesIt)
{
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowPoint(3));
    QTest::mouseMove(Viewport(), RowPoint(3) + QPoint(0, -10));
    QTest::mouseMove(Viewport(), RowPoint(0));
    EXPECT_TRUE(wnd->DragLabel()->isVisible());
    EXPECT_EQ(wnd->DragLabel()->font(), DragLabelFont()); // taken at the first drag
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_FALSE(wnd->DragLabel()->isVisible());
    EXPECT_EQ(tasks[3]->InternalGetParentTask(), tasks[0]);
    EXPECT_EQ(tree->GetTaskTree()->UndoCount(), 1u);
}

TEST_F(WidgetTest, TheWheelAndTheScrollBarMoveTheRows)
{
    for (int i = 0; i < 30; ++i)
        Add(u"more");
    tree->RefreshTree();
    QScrollBar* bar = wnd->verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), tree->VScrollMax());
    const QPointF at(100, 100);
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_EQ(tree->ScrollY(), 100);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar->value(), 115);
    EXPECT_EQ(tree->ScrollY(), 95);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(tree->ScrollY(), -20);
}

TEST_F(WidgetTest, TheFramesColumnMenuAndTheHeaderMenuToggleColumns)
{
    QMenu frameMenu; // the frame's, in its View menu
    tree->BuildColumnsMenu(&frameMenu);
    ASSERT_EQ(frameMenu.actions().size(), 6);
    EXPECT_EQ(frameMenu.actions()[0]->text(), "sPrior");
    EXPECT_EQ(frameMenu.actions()[3]->property("bnCommandId").toUInt(), 4004u);
    frameMenu.actions()[0]->trigger();
    EXPECT_FALSE(tree->IsColumnVisible(0));
    DWORD cookie = 0;
    tree->AddTreeColumn(u"Alarm", 40, false, 0xFFFFFF, nullptr, &cookie);
    EXPECT_EQ(frameMenu.actions().size(), 7) << "the frame's menu follows the columns";

    QTest::mouseClick(Viewport(), Qt::RightButton, {}, QPoint(100, 10));
    QMenu* header = tree->ColumnsMenu();
    QTRY_VERIFY(header->isVisible());
    EXPECT_FALSE(header->actions()[0]->isChecked());
    EXPECT_TRUE(header->actions()[1]->isChecked());
    header->close();
}

TEST_F(WidgetTest, PaintsTheHeaderAndTheCurrentRow)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(0));
    const QImage image = Viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() - 20, 10), qRgb(198, 208, 216));
    EXPECT_EQ(image.pixel(image.width() - 20, RowPoint(0).y()), qRgb(100, 100, 255));
}

} // namespace
