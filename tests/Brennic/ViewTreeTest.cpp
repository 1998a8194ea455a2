// The program's topic tree control in the main view: it fills the slot under the title strip with
// the built-in columns, is the program's one tree control, fills the View menu's column menu, and
// sends its keys and clicks to the command route, the notes bar and the desktop.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/DockBar.h"
#include "support/TempEnv.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

// The topic commands as the route sees them: the ids they carry out are logged; `disabled` ones show
// disabled but would still run if asked.
class TopicCommandsLog final : public bn::ui::CommandTarget
{
  public:
    bool onCommand(unsigned id) override
    {
        if (!takes.count(id)) return false;
        ids.push_back(id);
        return true;
    }
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override
    {
        if (!takes.count(id)) return false;
        state.enabled = !disabled.count(id);
        return true;
    }
    std::set<unsigned> takes, disabled;
    std::vector<unsigned> ids;
};

class ViewTree : public WindowTest
{
  protected:
    CTreeExtendedCtrl& Tree() const { return *frame->GetView()->GetTreeExtendedCtrl(); }
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(Tree().Window())->viewport(); }
    CTask* Add(LONG parent, const char16_t* caption)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, Tree().GetTaskTree()->AddTask(parent, -1, bn::com::CComBSTR(caption), &task));
        return static_cast<CTask*>(task.p);
    }
    // A point in `task`'s row at client x.
    QPoint Cell(const CTask* task, int x) const
    {
        const tagRECT& r = task->GetLayout().rowRect;
        return QPoint(x, int((r.top + r.bottom) / 2 - Tree().ScrollY()));
    }
};

TEST_F(ViewTree, TheProgramsViewHoldsTheTreeWithItsColumnsAndTheViewMenuListsThem)
{
    CMainFrame& f = MakeProgramFrame();
    CBrennic_CView* view = f.GetView();
    ASSERT_NE(view->GetTreeExtendedCtrl(), nullptr);
    CTreeExtendedCtrl* tree = &Tree();
    EXPECT_EQ(g_pTreeCtrl, tree);
    EXPECT_EQ(g_pParams->TreeCtrl, tree);
    EXPECT_EQ(view->GetTreeCtrl(), tree);
    EXPECT_EQ(view->TreeArea(), tree->Window());
    EXPECT_EQ(tree->Window()->objectName(), QStringLiteral("BrennicTree"));
    EXPECT_EQ(tree->Window()->geometry(), QRect(0, 25, view->width(), view->height() - 25));

    QStringList captions;
    for (const TreeColumn& column : tree->TreeColumns())
        captions << QString::fromStdU16String(column.caption);
    EXPECT_EQ(captions, (QStringList{"Priority", "Done", "No.", "Topics", "Note", "Link", "Attachment"}));
    EXPECT_FALSE(tree->IsColumnVisible(2)) << "numbering is off in new settings";

    // The View menu's column menu is the tree's: it toggles columns and follows the numbering.
    QMenu* columns = f.menuBar()->findChild<QMenu*>(QStringLiteral("columns"));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->actions().size(), 6);
    EXPECT_EQ(bn::ui::withoutMnemonic(columns->actions()[0]->text()), QStringLiteral("Priority"));
    columns->actions()[0]->trigger();
    EXPECT_FALSE(tree->IsColumnVisible(0));
    CTask* plan = Add(0, u"Plan");
    Add(plan->InternalGetID(), u"Budget");
    tree->RefreshTree();
    EXPECT_TRUE(f.Router().execute(cmd::Numbering));
    EXPECT_TRUE(tree->IsColumnVisible(2));
    EXPECT_EQ(tree->Rows()[1]->GetLayout().numbering, u"1.1");

    frame.reset();
    EXPECT_EQ(g_pTreeCtrl, nullptr);
    EXPECT_EQ(g_pParams->TreeCtrl, nullptr);
}

TEST_F(ViewTree, KeysAndClicksOfTheTreeRunTheMenuCommandsOnlyWhileTheyAreEnabled)
{
    CMainFrame& f = MakeProgramFrame();
    CTask* plan = Add(0, u"Plan");
    Tree().RefreshTree();
    Tree().SelectTask(plan, false);
    Tree().Window()->setFocus();
    TopicCommandsLog topics;
    topics.takes = {cmd::Check, cmd::DeleteTopic, cmd::AddTopic, cmd::FontBold};
    f.GetView()->SetCommandObjects({&topics});

    QTest::keyClick(Tree().Window(), Qt::Key_F8);
    QTest::keyClick(Tree().Window(), Qt::Key_Delete);
    QTest::keyClick(Tree().Window(), Qt::Key_Return);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, QPoint(400, 300)); // below the rows
    EXPECT_EQ(topics.ids, (std::vector<unsigned>{cmd::Check, cmd::DeleteTopic, cmd::AddTopic, cmd::AddTopic}));

    // A disabled command is not run, as its menu item would not be; without a command object to
    // carry them out, the keys do nothing.
    topics.ids.clear();
    topics.disabled = {cmd::DeleteTopic};
    Tree().SelectTask(plan, false); // the click below the rows took the selection away
    QTest::keyClick(Tree().Window(), Qt::Key_Delete);
    QTest::keyClick(Tree().Window(), Qt::Key_F8);
    EXPECT_EQ(topics.ids, std::vector<unsigned>{cmd::Check});
    topics.ids.clear();
    f.GetView()->SetCommandObjects({});
    QTest::keyClick(Tree().Window(), Qt::Key_F8);
    EXPECT_TRUE(topics.ids.empty());
    EXPECT_EQ(Tree().Rows().size(), 1u);
}

// A small window keeps the topics in sight: the docked panes give way.
TEST_F(ViewTree, ASmallWindowKeepsTheTreeInSight)
{
    CMainFrame& f = MakeProgramFrame();
    new CFramePanes(f, nullptr);
    for (unsigned bar : {cmd::TaskInfoBar, cmd::NotesBar, cmd::TemplateBar, cmd::PictureBar}) f.Bar(bar)->show();
    f.resize(500, 350);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(QSize(500, 350), f.size()) << "no pane holds the window larger than the user makes it";
    EXPECT_GE(f.GetView()->width(), CBrennic_CView::MinimumWidth);
    EXPECT_GE(Tree().Window()->height(), CBrennic_CView::MinimumHeight - CBrennic_CView::TitleHeight);
    EXPECT_TRUE(Tree().Window()->isVisible());
}

// Every key of the command table runs its command from the tree, whether a menu or tool bar shows
// the command or not, with the state its update handler gives at the moment of the key; the menus
// show the keys.
TEST_F(ViewTree, EveryKeyOfTheCommandTableRunsItsCommandFromTheTree)
{
    CMainFrame& f = MakeProgramFrame();
    new CFramePanes(f, nullptr); // F6 moves into them
    CTask* plan = Add(0, u"Plan");
    Add(0, u"Budget");
    Tree().RefreshTree();
    TopicCommandsLog topics;
    std::vector<std::pair<QKeySequence, unsigned>> keys;
    for (const bn::ui::CommandInfo& info : MainCommands())
        for (const QKeySequence& key : QKeySequence::listFromString(info.shortcut)) {
            if (key.isEmpty()) continue;
            keys.push_back({key, info.id});
            if (info.id != cmd::NextPane && info.id != cmd::PreviousPane) topics.takes.insert(info.id);
        }
    for (const auto& [text, id] :
         {std::pair{"Ins", cmd::AddSubTopic}, {"Alt+Shift+Up", cmd::ShiftUp}, {"Alt+Shift+Down", cmd::ShiftDown},
          {"Alt+Shift+Left", cmd::Outdent}, {"Alt+Shift+Right", cmd::Indent}, {"Ctrl+A", cmd::SelectAll},
          {"F6", cmd::NextPane}, {"Shift+F6", cmd::PreviousPane}, {"Num+*", cmd::ExpandAllTopics}, {"Num+-", cmd::CollapseTopic},
          {"Num++", cmd::ExpandAll}, {"Ctrl+Ins", cmd::Copy}, {"Shift+Del", cmd::Cut}, {"Shift+Ins", cmd::Paste},
          {"Ctrl+Z", cmd::Undo}, {"Ctrl+F", cmd::Find}, {"F3", cmd::FindNext}})
        EXPECT_NE(std::find(keys.begin(), keys.end(), std::pair{QKeySequence(QString::fromLatin1(text)), id}),
                  keys.end())
            << text;

    f.GetView()->SetCommandObjects({&topics});
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (const auto& [key, id] : keys) {
        SCOPED_TRACE(key.toString().toStdString());
        Tree().SelectTask(plan, false);
        Tree().Window()->setFocus();
        topics.ids.clear();
        QTest::keySequence(Tree().Window(), key);
        QCoreApplication::processEvents(); // a key's command is posted, as a menu's is
        if (id == cmd::NextPane || id == cmd::PreviousPane)
            EXPECT_FALSE(Tree().Window()->hasFocus()) << "the focus went on to a pane";
        else
            EXPECT_EQ(topics.ids, std::vector<unsigned>{id});
    }

    // A key whose command is disabled does nothing, and does not reach the tree as typing either.
    Tree().Window()->setFocus();
    topics.ids.clear();
    topics.disabled = {cmd::AddSubTopic, cmd::CollapseTopic};
    QTest::keyClick(Tree().Window(), Qt::Key_Insert);
    QTest::keyClick(Tree().Window(), Qt::Key_Minus, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(topics.ids.empty());

    // The menus show each command's key beside its text.
    for (int position : {1, 2}) {
        for (QAction* item : TopMenu(position)->actions()) {
            const unsigned id = bn::ui::CommandRegistry::idOf(item);
            const auto declared = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.second == id; });
            if (id && declared != keys.end()) {
                EXPECT_EQ(item->shortcut(), declared->first) << item->text().toStdString();
            }
        }
    }
    f.GetView()->SetCommandObjects({});
}

// With the program's own commands, Ctrl+A selects every topic and the structure keys move them.
TEST_F(ViewTree, TheKeyboardAloneSelectsAndRestructuresTheMap)
{
    CMainFrame& f = MakeProgramFrame();
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    f.GetView()->SetApplication(app);
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    CTask* plan = Add(0, u"Plan");
    CTask* budget = Add(0, u"Budget");
    Tree().RefreshTree();
    Tree().SelectTask(budget, false);
    Tree().Window()->setFocus();
    const auto press = [&](const char* key) {
        QTest::keySequence(Tree().Window(), QKeySequence(QString::fromLatin1(key)));
        QCoreApplication::processEvents();
    };
    press("Alt+Shift+Right");
    EXPECT_EQ(budget->InternalGetParentTask(), plan);
    press("Alt+Shift+Left");
    EXPECT_EQ(budget->InternalGetParentTask(), nullptr);
    press("Alt+Shift+Up");
    EXPECT_EQ(Tree().Rows()[0].p, budget);
    press("Ins");
    EXPECT_EQ(Tree().Rows().size(), 3u) << "a subtopic of Budget";
    Tree().EndEditCaption(); // the new subtopic's caption is being typed
    Tree().Window()->setFocus();
    press("Ctrl+A");
    EXPECT_EQ(Tree().SelectedRows().size(), Tree().Rows().size());
    f.GetView()->SetApplication(nullptr);
}

TEST_F(ViewTree, TheProgramsTopicCommandsAddDeleteAndUndo)
{
    CMainFrame& f = MakeProgramFrame();
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    f.GetView()->SetApplication(app);
    Tree().Window()->setFocus();

    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, QPoint(400, 300)); // below the rows: a new topic
    ASSERT_EQ(Tree().Rows().size(), 1u);
    Tree().SelectTask(Tree().Rows()[0], false);
    QTest::keyClick(Tree().Window(), Qt::Key_Delete);
    EXPECT_TRUE(Tree().Rows().empty());
    EXPECT_TRUE(f.Router().execute(cmd::Undo));
    EXPECT_EQ(Tree().Rows().size(), 1u);
    f.GetView()->SetApplication(nullptr);
}

TEST_F(ViewTree, TheNoteCellSlidesTheNotesBarAwayAndBack)
{
    CMainFrame& f = MakeProgramFrame();
    CTask* plan = Add(0, u"Plan");
    plan->InternalGetNote()->put_Notes(bn::com::CComBSTR(u"{\\rtf1 minutes}"));
    Tree().RefreshTree();
    Tree().SelectTask(plan, false);
    bn::ui::DockBar* notes = f.Bar(cmd::NotesBar);
    ASSERT_NE(notes, nullptr);
    ASSERT_FALSE(f.AutoHideBars().isAutoHidden(notes));
    const int noteX = int((Tree().TreeColumns()[4].left + Tree().TreeColumns()[4].right) / 2);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Cell(plan, noteX));
    EXPECT_TRUE(f.AutoHideBars().isAutoHidden(notes));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Cell(plan, noteX));
    EXPECT_FALSE(f.AutoHideBars().isAutoHidden(notes));
}

TEST_F(ViewTree, TheLinkCellOpensTheHyperlinkWithItsArgumentsOrSaysItCannot)
{
    MakeProgramFrame();
    CTask* plan = Add(0, u"Plan");
    plan->SetHyperlink(bn::com::CComBSTR(u"https://example.org/plan"), nullptr, bn::com::CComBSTR(u"--new"));
    Tree().RefreshTree();
    Tree().SelectTask(plan, false);
    const int linkX = int((Tree().TreeColumns()[5].left + Tree().TreeColumns()[5].right) / 2);

    // The desktop's opener is a script that writes down what it was given.
    const std::string dir = makeTempDir("opener");
    const std::string opener = dir + "/open", seen = dir + "/seen";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" > " << seen << ".tmp && mv " << seen << ".tmp " << seen
                          << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("BN_SHELL_OPEN", opener.c_str(), 1);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Cell(plan, linkX));
    QTRY_VERIFY(std::filesystem::exists(seen));
    std::string args;
    std::getline(std::ifstream(seen), args);
    EXPECT_EQ(args, "https://example.org/plan|--new|") << "the arguments follow as their own words";
    EXPECT_TRUE(messages.shown.empty());

    setenv("BN_SHELL_OPEN", (dir + "/missing").c_str(), 1);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Cell(plan, linkX));
    unsetenv("BN_SHELL_OPEN");
    // The opener failed on a link with arguments: the user is told the arguments are the reason.
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_NE(std::string::npos, messages.shown[0].find("could not be opened with its arguments")) << messages.shown[0];
}

} // namespace
} // namespace bn::test
