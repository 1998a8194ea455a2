// The structure commands' keys in the program's window (Alt+Shift and an arrow): a key whose command
// is not offered where the current topic stands does nothing at all, rather than acting as the arrow
// with Shift (which would extend the selection, so that the next command moved other topics).
#include "Brennic/core/CTaskList.h"
#include "MapWindowFixture.h"

#include <QApplication>

namespace bn::test
{
namespace
{

class StructureKeysWindow : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        StartProgram(false);
        theApp.GetMainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(theApp.GetMainFrame()));
    }
    void AltShift(Qt::Key key) { KeyToWindow(key, Qt::AltModifier | Qt::ShiftModifier); }
    std::u16string Order() const
    {
        std::u16string names;
        for (const auto& row : tree->Rows())
            names += std::u16string(row->InternalGetName().view()) + u' ';
        return names;
    }
    std::u16string Selected() const
    {
        std::u16string names;
        for (CTask* task : tree->GetSelectedTasks())
            names += std::u16string(task->InternalGetName().view()) + u' ';
        return names;
    }
};

TEST_F(StructureKeysWindow, AStructureKeyThatIsNotOfferedDoesNothing)
{
    CTask* p = Add(u"P");
    Add(u"Q");
    bn::com::CComPtr<ITask> s1, s2;
    p->InternalGetSubtasks()->Add(-1, bn::com::CComBSTR(u"S1"), &s1);
    p->InternalGetSubtasks()->Add(-1, bn::com::CComBSTR(u"S2"), &s2);
    tree->RefreshTree();
    ASSERT_EQ(Order(), u"P S1 S2 Q ");

    Click(static_cast<CTask*>(s2.p));
    AltShift(Qt::Key_Down); // S2 is the last of its list
    EXPECT_EQ(Selected(), u"S2 ");
    EXPECT_EQ(Order(), u"P S1 S2 Q ");
    AltShift(Qt::Key_Up); // offered: S2 goes above S1, and nothing else moves
    EXPECT_EQ(Order(), u"P S2 S1 Q ");
    EXPECT_EQ(Selected(), u"S2 ");
}

} // namespace
} // namespace bn::test
