// The formatting bar: its controls follow the current topic, and its commands change the selected
// topics, each with its undo step, leaving locked topics (and ink captions, for fonts) alone and
// recording nothing for a topic that would not change.
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/IFormattingTarget.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/ColorButton.h"
#include "support/QtApp.h"

#include <QComboBox>
#include <QToolBar>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

class FakeTarget final : public IFormattingTarget
{
  public:
    CTask* GetCurrentTask() override { return current; }
    std::vector<CTask*> GetSelectedTasks() override { return selected; }
    void RefreshTree() override { log.push_back("RefreshTree"); }
    void InvalidateTree() override { log.push_back("InvalidateTree"); }
    void NotifyTaskUpdated() override { log.push_back("NotifyTaskUpdated"); }
    void ApplyToolbarFont(std::u16string_view face, LONG size) override
    {
        log.push_back("ApplyToolbarFont(" + QString::fromStdU16String(std::u16string(face)).toStdString() + ", " +
                      std::to_string(size) + ")");
    }
    CTask* current = nullptr;
    std::vector<CTask*> selected;
    std::vector<std::string> log;
};

class FormattingBar : public testing::Test, private QtAppFirst
{
  protected:
    void SetUp() override
    {
        g_pParams = new CParams();
        RegisterMainCommands(commands);
        router.setLink(0, &bar);
        bar.Create();
        ASSERT_EQ(S_OK, bn::com::createObject(&tree));
    }
    void TearDown() override
    {
        tree->DeleteAllTasks();
        delete g_pParams;
        g_pParams = nullptr;
    }
    CTask* Topic(const char16_t* name, TaskFont font = {u"Arial", -16, 800, 0, 0, 0}, CTask* parent = nullptr)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, tree->AddTask(parent ? parent->InternalGetID() : 0, -1, CComBSTR(name), &task));
        auto* topic = static_cast<CTask*>(task.p);
        topic->InternalSetFont(font);
        return topic;
    }
    bn::ui::CommandState State(unsigned id) { return router.update(id); }

    bn::ui::CommandRouter router;
    bn::ui::CommandRegistry commands{router};
    QToolBar toolBar;
    FakeTarget target;
    CFormattingBar bar{&toolBar, commands, target};
    CComPtr<CTaskTree> tree;
};

TEST_F(FormattingBar, TheBarHoldsTheBoxesTheButtonsAndTheColourButtonsInItsOrder)
{
    QStringList order;
    for (QAction* action : toolBar.actions()) {
        if (action->isSeparator())
            order << "-";
        else if (QWidget* w = toolBar.widgetForAction(action); w && !w->objectName().isEmpty())
            order << w->objectName();
        else
            order << QString::number(bn::ui::CommandRegistry::idOf(action));
    }
    EXPECT_EQ(order,
              (QStringList{"fontName", "-", "fontSize", "-", "174", "175", "176", "-", "fillColor", "textColor"}));
    EXPECT_EQ(bar.FontSizeBox()->count(), 65);
    EXPECT_EQ(bar.FontSizeBox()->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(bar.FontSizeBox()->itemText(64), QStringLiteral("72"));
    EXPECT_EQ(bar.FontSizeBox()->currentText(), QStringLiteral("11"));
    EXPECT_EQ(bar.FontNameBox()->currentText(), QStringLiteral("Arial"));
}

TEST_F(FormattingBar, ControlsAreOffWithoutATopicForInkAndForALockedTopicOrAncestor)
{
    for (unsigned id : {cmd::FontName, cmd::FontSize, cmd::FontBold, cmd::FontItalic, cmd::FontUnderline,
                        cmd::FillColor, cmd::TextColor})
        EXPECT_FALSE(State(id).enabled) << id;
    CTask* parent = Topic(u"parent");
    CTask* child = Topic(u"child", {u"Arial", -16, 700, 1, 0, 0}, parent);
    target.current = child;
    bar.UpdateControls();
    EXPECT_TRUE(bar.FontNameBox()->isEnabled());
    EXPECT_TRUE(State(cmd::FontBold).checked);
    EXPECT_TRUE(State(cmd::FontItalic).checked);
    EXPECT_FALSE(State(cmd::FontUnderline).checked);
    parent->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    bar.UpdateControls();
    EXPECT_FALSE(bar.FontNameBox()->isEnabled());
    EXPECT_FALSE(bar.FillColorButton()->isEnabled());
    for (unsigned id : {cmd::FontName, cmd::FontBold, cmd::TextColor})
        EXPECT_FALSE(State(id).enabled) << id;
    parent->SetLockInfo(VARIANT_FALSE, VARIANT_FALSE, CComBSTR(u"pw"));
    child->put_IsTabletTask(VARIANT_TRUE);
    EXPECT_FALSE(State(cmd::FontBold).enabled);
    EXPECT_FALSE(State(cmd::FillColor).enabled);
}

TEST_F(FormattingBar, BoldGivesEverySelectedTopicTheCurrentFontToggledAndSkipsLockedInkAndUnchangedTopics)
{
    CTask* current = Topic(u"current", {u"Arial", -16, 800, 0, 0, 0});
    CTask* other = Topic(u"other", {u"Tahoma", -30, 400, 0, 0, 0});
    CTask* same = Topic(u"same", {u"Arial", -16, 700, 0, 0, 0});
    CTask* locked = Topic(u"locked", {u"Tahoma", -30, 400, 0, 0, 0});
    locked->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    CTask* ink = Topic(u"ink", {u"Tahoma", -30, 400, 0, 0, 0});
    ink->put_IsTabletTask(VARIANT_TRUE);
    tree->ClearUndo();
    target.current = current;
    target.selected = {current, other, same, locked, ink};

    EXPECT_TRUE(router.execute(cmd::FontBold));
    const TaskFont bold{u"Arial", -16, 700, 0, 0, 0};
    EXPECT_EQ(*current->InternalGetFont(), bold); // weight 800 counts as not bold
    EXPECT_EQ(*other->InternalGetFont(), bold);   // the current topic's face and size too
    EXPECT_EQ(*same->InternalGetFont(), bold);
    EXPECT_EQ(locked->InternalGetFont()->faceName, u"Tahoma");
    EXPECT_EQ(ink->InternalGetFont()->weight, 400);
    EXPECT_EQ(tree->UndoCount(), 2u); // current and other; `same` did not change
    EXPECT_EQ(target.log, (std::vector<std::string>{"RefreshTree", "NotifyTaskUpdated"}));

    bar.OnFontBold();
    EXPECT_EQ(current->InternalGetFont()->weight, 400);
    bar.OnFontItalic();
    EXPECT_EQ(other->InternalGetFont()->italic, 1);
    bar.OnFontUnderline();
    EXPECT_EQ(same->InternalGetFont()->underline, 1);
    EXPECT_EQ(same->InternalGetFont()->italic, 1);
}

TEST_F(FormattingBar, ColoursChangeOnlyTopicsThatDifferAndTheTextColourBecomesTheInkPenColour)
{
    CTask* red = Topic(u"red");
    red->InternalSetBackColor(0x0000FF);
    CTask* white = Topic(u"white");
    CTask* locked = Topic(u"locked");
    locked->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    tree->ClearUndo();
    target.current = white;
    target.selected = {red, white, locked};

    bar.FillColorButton()->pickColor(0x0000FF); // as a pick in the button's palette
    EXPECT_EQ(white->InternalGetBackColor(), 0x0000FFu);
    EXPECT_EQ(locked->InternalGetBackColor(), 0xFFFFFFu);
    EXPECT_EQ(tree->UndoCount(), 1u); // only the topic that changed
    EXPECT_EQ(target.log, (std::vector<std::string>{"NotifyTaskUpdated", "InvalidateTree", "NotifyTaskUpdated"}));
    EXPECT_EQ(bar.FillColorButton()->color(), 0x0000FFu); // the current topic's colours
    EXPECT_EQ(bar.TextColorButton()->color(), 0u);

    target.log.clear();
    g_pParams->CaptionInkColor = 0;
    bar.OnColorChangedFinally(0x00FF00, cmd::TextColor);
    EXPECT_EQ(g_pParams->CaptionInkColor, 0x00FF00u);
    EXPECT_EQ(red->InternalGetForeColor(), 0x00FF00u);
    EXPECT_EQ(locked->InternalGetForeColor(), 0u);
    target.selected = {};
    bar.OnColorChangedFinally(0x123456, cmd::TextColor); // no topic changes; the pen colour still does
    EXPECT_EQ(g_pParams->CaptionInkColor, 0x123456u);
}

TEST_F(FormattingBar, TheBoxesPassTheFaceAndTheLeadingDigitsOfTheSize)
{
    bar.FontNameBox()->setCurrentIndex(bar.FontNameBox()->findText("Tahoma"));
    bar.FontSizeBox()->setCurrentIndex(bar.FontSizeBox()->findText("24"));
    bar.OnFontChange();
    bar.FontSizeBox()->setEditable(true);
    bar.FontSizeBox()->setEditText("");
    bar.OnFontChange();
    bar.FontSizeBox()->setEditText("14pt");
    bar.OnFontChange();
    EXPECT_EQ(target.log, (std::vector<std::string>{"ApplyToolbarFont(Tahoma, 24)", "NotifyTaskUpdated",
                                                    "ApplyToolbarFont(Tahoma, 8)", "NotifyTaskUpdated",
                                                    "ApplyToolbarFont(Tahoma, 14)", "NotifyTaskUpdated"}));
}

} // namespace
} // namespace bn::test
