// The main frame: menus and tool bars from the tables with their texts, the command route and the
// id ranges that exist only at run time, add-in commands and panes, the layout in the registry and
// the host application's layout, and the autosave timer.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/core/CApplication.h"
#include "WindowFixture.h"
#include "platform/registry/Key.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuMnemonics.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace bn::test
{
namespace
{

using bn::ui::CommandState;

std::vector<unsigned> ButtonIds(const QToolBar* bar)
{
    std::vector<unsigned> ids;
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : bn::ui::CommandRegistry::idOf(action));
    return ids;
}

// A link of the route that takes a set of ids and logs what reaches it.
class LoggingTarget final : public bn::ui::CommandTarget
{
  public:
    explicit LoggingTarget(std::string name) : name(std::move(name)) {}
    bool onCommand(unsigned id) override
    {
        logCall(name + ":" + std::to_string(id));
        return takes.count(id) != 0;
    }
    bool onUpdate(unsigned id, CommandState& state) override
    {
        if (!takes.count(id)) return false;
        state.enabled = true;
        return true;
    }
    std::string name;
    std::set<unsigned> takes;
};

TEST_F(WindowTest, MenusAndToolBarsComeFromTheTablesWithTranslatedTexts)
{
    CMainFrame& f = MakeFrame();
    EXPECT_EQ(Texts(f.menuBar()->actions()), (QStringList{"File", "Edit", "Topics", "Tools", "View", "Help"}));
    QMenu* file = TopMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Texts(file->actions()).mid(0, 9),
              (QStringList{"New", "Open...", "Save", "Save as...", "-", "New from template...",
                           "Insert from template...", "Recent files", "-"}));
    // The View menu ends with the languages beside the program.
    QMenu* view = TopMenu(4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->actions().back()->text(), QStringLiteral("&Language"));
    EXPECT_EQ(Texts(view->actions().back()->menu()->actions()), QStringList{"English"});

    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::MainToolBar)), ToolBarResource(128));
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::TreeToolBar)), ToolBarResource(313));
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::ExportBar)), ToolBarResource(294));
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::LayoutBar)), ToolBarResource(322));
    QAction* copy = f.Commands().action(cmd::Copy);
    EXPECT_EQ(copy->text(), QStringLiteral("&Copy"));
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy"));
    EXPECT_EQ(copy->statusTip(), QStringLiteral("Copy the selected topics to the clipboard"));
    EXPECT_FALSE(copy->icon().isNull());
    EXPECT_EQ(f.Bar(cmd::NotesBar)->windowTitle(), QStringLiteral("Topic notes"));
    EXPECT_EQ(f.ToolBar(cmd::FormattingBar)->windowTitle(), QStringLiteral("Formatting"));

    // Commands whose handlers are not part of the program yet show disabled; the frame's own work.
    f.UpdateOnIdle();
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(f.Commands().action(cmd::RestoreDefaults)->isEnabled());
    EXPECT_TRUE(f.Commands().action(cmd::NotesBar)->isChecked());
}

// Every item of every menu (popups opened as the user would) has a mnemonic no other item of its
// menu has; returns the menus that break it, "menu: item".
QStringList MnemonicFaults(QMenu* menu, const QString& path)
{
    QStringList faults;
    emit menu->aboutToShow();
    QSet<int> seen;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(item->text());
        if (key.isEmpty() || seen.contains(key[0].toCombined())) faults << path + ": " + item->text();
        seen.insert(key.isEmpty() ? 0 : key[0].toCombined());
        if (item->menu()) faults << MnemonicFaults(item->menu(), path + " > " + item->text());
    }
    return faults;
}

TEST_F(WindowTest, EveryMenuItemHasItsOwnMnemonicAndAltLetterOpensTheMenu)
{
    CMainFrame& f = MakeProgramFrame();
    for (bool standAlone : {false, true}) {
        f.SetStandAloneLayout(standAlone);
        QSet<int> seen;
        for (QAction* top : f.menuBar()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(top->text());
            EXPECT_FALSE(key.isEmpty() || seen.contains(key[0].toCombined())) << top->text().toStdString();
            seen.insert(key.isEmpty() ? 0 : key[0].toCombined());
            EXPECT_EQ(MnemonicFaults(top->menu(), top->text()), QStringList());
        }
    }
    EXPECT_EQ(Texts(f.menuBar()->actions()), (QStringList{"File", "Edit", "Topics", "Tools", "View", "Help"}));
    // The print items of File have the keys people know: V for the preview, L for the selected topics.
    const QStringList fileItems = Texts(TopMenu(0)->actions());
    const auto keyOf = [this, &fileItems](const char* text) {
        const qsizetype at = fileItems.indexOf(QString::fromLatin1(text));
        return at < 0 ? QKeySequence() : QKeySequence::mnemonic(TopMenu(0)->actions()[at]->text());
    };
    EXPECT_EQ(keyOf("Print preview..."), QKeySequence(Qt::ALT | Qt::Key_V));
    EXPECT_EQ(keyOf("Print preview of the selected topics"), QKeySequence(Qt::ALT | Qt::Key_L));
    // Tool buttons have no Alt+letter of their own: those are the menu bar's.
    for (QToolButton* button : f.findChildren<QToolButton*>())
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
    QMenu* file = TopMenu(0);
    EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000)) << "Alt+F opens the File menu";
    file->close();
    QTest::keyClick(&f, Qt::Key_V, Qt::AltModifier);
    QMenu* view = TopMenu(4);
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) << "Alt+V opens the View menu";
    view->close();
}

// What a tool tip shows that no user should read: a menu's mnemonic mark ("&New") or a string key
// ("sFillColor"); empty when it shows neither.
QString ToolTipFault(const QString& tip)
{
    static const QRegularExpression key(QStringLiteral("^(mi|s|di)[A-Z][A-Za-z0-9]*$"));
    static const QRegularExpression mark(QStringLiteral("&[^&\\s]"));
    if (key.match(tip).hasMatch()) return QStringLiteral("a key");
    if (QString(tip).remove(QStringLiteral("&&")).contains(mark)) return QStringLiteral("a mnemonic mark");
    return {};
}

// A tool tip shows the text a user reads, for every command of the window, its bars and its panes,
// and for the boxes and colour buttons in the commands' places.
TEST_F(WindowTest, EveryToolTipIsTheTextAUserReads)
{
    CMainFrame& f = MakeProgramFrame();
    (new CFramePanes(f, nullptr))->BuildPanes();
    QCoreApplication::processEvents();
    f.UpdateOnIdle();
    QStringList faults;
    for (QAction* action : f.findChildren<QAction*>()) {
        if (action->isSeparator() || action->toolTip().isEmpty()) continue;
        if (const QString fault = ToolTipFault(action->toolTip()); !fault.isEmpty())
            faults << action->toolTip() + " (" + fault + ")";
    }
    for (QWidget* widget : f.findChildren<QWidget*>()) {
        if (widget->toolTip().isEmpty()) continue;
        if (const QString fault = ToolTipFault(widget->toolTip()); !fault.isEmpty())
            faults << widget->metaObject()->className() + QStringLiteral(": ") + widget->toolTip() + " (" + fault + ")";
    }
    EXPECT_EQ(faults, QStringList());
    // The colour buttons of a bar each say what they colour.
    for (QToolBar* bar : f.findChildren<QToolBar*>()) {
        QStringList tips;
        for (bn::ui::ColorButton* button : bar->findChildren<bn::ui::ColorButton*>())
            tips << button->toolTip();
        EXPECT_EQ(QSet<QString>(tips.begin(), tips.end()).size(), tips.size()) << tips.join(", ").toStdString();
    }
    EXPECT_EQ(f.Commands().action(cmd::New)->toolTip(), QStringLiteral("New"));
    EXPECT_EQ(f.Commands().action(cmd::PrintPreview)->toolTip(), QStringLiteral("Print preview..."));
    EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("fillColor"))->toolTip(), QStringLiteral("Fill colour"));
}

class RawKeys : public WindowTest
{
  protected:
    void SetUp() override
    {
        english = false;
        WindowTest::SetUp();
    }
};

TEST_F(RawKeys, WithoutALanguageFileTheKeysShow)
{
    CMainFrame& f = MakeFrame();
    EXPECT_EQ(Texts(f.menuBar()->actions()),
              (QStringList{"miFile", "miEdit", "miTopics", "miTools", "miView", "miHelp"}));
    EXPECT_EQ(f.Commands().action(cmd::Copy)->statusTip(), QStringLiteral("sCopy"));
}

TEST_F(WindowTest, CommandsTravelTreeViewFrameApplicationAndTheDynamicRangesGoWhereTheyBelong)
{
    CMainFrame& f = MakeFrame();
    LoggingTarget tree("tree"), app("app");
    tree.takes = {cmd::FirstSuggestion, cmd::LastReplaceAll, 7777};
    app.takes = {cmd::Exit, cmd::FirstRecentFile + 3, 7777};
    f.GetView()->SetTreeControl(nullptr, nullptr, &tree, nullptr);
    f.SetApplicationTarget(&app);

    EXPECT_TRUE(f.Router().execute(7777)); // the tree control first
    EXPECT_TRUE(f.Router().execute(cmd::Exit));
    EXPECT_EQ(fakeLog(), (std::vector<std::string>{"tree:7777", "tree:57665", "app:57665"}));
    // Bars are the frame's: the view and its tree control saw the command, the application did not.
    startFakeLog();
    EXPECT_TRUE(f.Router().execute(cmd::LayoutBar));
    EXPECT_FALSE(f.ToolBar(cmd::LayoutBar)->isVisibleTo(&f));
    EXPECT_EQ(fakeLog(), std::vector<std::string>{"tree:322"});

    // Spelling entries to the tree control, recent files to the application, both always enabled.
    startFakeLog();
    EXPECT_TRUE(f.Router().execute(cmd::FirstSuggestion));
    EXPECT_TRUE(f.Router().execute(cmd::LastReplaceAll));
    EXPECT_TRUE(f.Router().execute(cmd::FirstRecentFile + 3));
    EXPECT_EQ(fakeLog(), (std::vector<std::string>{"tree:6554", "tree:6730", "tree:57619", "app:57619"}));
    for (unsigned id : {cmd::FirstSuggestion, cmd::LastSuggestion, cmd::FirstReplaceAll, cmd::LastRecentFile}) {
        const CommandState state = f.Router().update(id);
        EXPECT_TRUE(state.enabled) << id;
        EXPECT_FALSE(state.checked) << id;
    }
    // An add-in id that no add-in holds, and a language id past the languages, reach nobody.
    EXPECT_FALSE(f.Router().update(cmd::FirstAddIn).enabled);
    EXPECT_FALSE(f.Router().execute(cmd::FirstLanguage + 1));
    f.GetView()->SetTreeControl(nullptr, nullptr, nullptr, nullptr);
    f.SetApplicationTarget(nullptr);
}

TEST_F(WindowTest, ChoosingALanguageKeepsItForTheNextStartAndTheMarkFollowsTheSetting)
{
    CMainFrame& f = MakeFrame();
    ASSERT_EQ(f.LanguageNames(), std::vector<std::u16string>{u"English"});
    g_pParams->Language = u"German";
    EXPECT_FALSE(f.Router().update(cmd::FirstLanguage).checked);
    EXPECT_TRUE(f.Router().execute(cmd::FirstLanguage));
    EXPECT_EQ(g_pParams->Language, u"English");
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Brennic Pro: The new language takes effect when you start Brennic Pro again."});
    EXPECT_TRUE(f.Router().update(cmd::FirstLanguage).checked);
    EXPECT_TRUE(f.Router().execute(cmd::FirstLanguage)); // the same again: the message again, nothing else
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(WindowTest, StatusPaneWidthsRoundUpToTwentyPixelsPlusTwenty)
{
    for (auto [text, width] : {std::pair{0, 20}, {19, 20}, {20, 40}, {45, 60}, {202, 220}})
        EXPECT_EQ(CMainFrame::StatusPaneWidth(text), width) << text;
}

class AddIns : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(S_OK, bn::com::createObject(&app));
        MakeFrame();
        frame->SetApplication(app);
        app->SetMainWnd(frame.get());
        createDiscoveryKeys();
    }
    void TearDown() override
    {
        app->UnloadAll();
        app->SetMainWnd(nullptr);
        app = nullptr;
        WindowTest::TearDown();
    }
    void AddIn(const std::string& name, int place, const std::string& extra = "")
    {
        registerFakePlugin(FakeKind::AddIn, bn::com::utf8ToUtf16("BNTest." + name),
                           "name=" + name + ";sinks=0;command=" + std::to_string(place) + extra);
    }
    bn::com::CComPtr<CApplication> app;
};

TEST_F(AddIns, CommandsGoToTheirMenusWithOneSeparatorAndRouteToTheAddIn)
{
    const UINT first = g_nNextAddInCommandId;
    for (const char* name : {"T1", "T2", "T3"})
        AddIn(name, gpActionMenu);
    AddIn("F", gpFileMenu);
    AddIn("B", gpToolBar, ";bitmap=7");
    ASSERT_EQ(S_OK, app->LoadAddIns());

    QMenu* tools = TopMenu(3);
    const QStringList before = Texts(tools->actions());
    ASSERT_GE(before.size(), 4);
    // The add-ins load in the registry's order (B, F, T1, T2, T3).
    EXPECT_EQ(before.mid(before.size() - 4), (QStringList{"-", "T1", "T2", "T3"}));
    QMenu* file = TopMenu(0);
    EXPECT_EQ(Texts(file->actions())[7], QStringLiteral("Recent files"));
    EXPECT_EQ(file->actions()[8]->text(), QStringLiteral("F"));
    // The tool-bar command: a button on the add-ins bar with the add-in's picture, black see-through.
    QToolBar* addIns = frame->ToolBar(cmd::AddInsBar);
    EXPECT_TRUE(addIns->isVisibleTo(frame.get()));
    ASSERT_EQ(addIns->actions().size(), 1);
    const QImage picture = addIns->actions()[0]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(picture.pixelColor(6, 6), QColor(220, 40, 40));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(addIns->actions()[0]->toolTip(), QStringLiteral("B tooltip"));

    // A later command in the same menu comes without a separator of its own.
    EXPECT_EQ(S_OK,
              app->AddCommand(app->GetCommands()[2].command, bn::com::CComBSTR(u"T4"), gpActionMenu, 0, 0, nullptr));
    EXPECT_EQ(Texts(tools->actions()).back(), QStringLiteral("T4"));
    EXPECT_EQ(Texts(tools->actions()).count("-"), before.count("-"));

    // The route reaches the add-in's command and its update handler.
    const unsigned b = first; // B loaded first
    startFakeLog();
    const CommandState state = frame->Router().update(b);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    EXPECT_TRUE(frame->Router().execute(b));
    EXPECT_EQ(fakeLog({"B."}), (std::vector<std::string>{"B.command.OnUpdateCommand", "B.command.OnCommand"}));
}

TEST_F(WindowTest, TheLayoutComesBackFromTheRegistryAndABrokenOneGivesTheDefault)
{
    CMainFrame& f = MakeFrame();
    // The default layout: notes under the view, the three panes tabbed at the right.
    bn::ui::DockBar* notes = f.Bar(cmd::NotesBar);
    bn::ui::DockBar* taskInfo = f.Bar(cmd::TaskInfoBar);
    EXPECT_EQ(f.dockWidgetArea(notes), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(taskInfo), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
    const QList<QDockWidget*> tabs = f.tabifiedDockWidgets(taskInfo);
    EXPECT_TRUE(tabs.contains(f.Bar(cmd::TemplateBar)));
    EXPECT_TRUE(tabs.contains(f.Bar(cmd::PictureBar)));

    // Moved and saved, then restored by a new frame.
    f.DockNotesPanes(CMainFrame::NotesAtRight);
    f.AutoHideBars().setAutoHide(f.Bar(cmd::PictureBar), true);
    f.ToolBar(cmd::ExportBar)->hide();
    f.SaveLayout();
    MakeFrame();
    EXPECT_EQ(frame->dockWidgetArea(frame->Bar(cmd::NotesBar)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(frame->AutoHideBars().isAutoHidden(frame->Bar(cmd::PictureBar)));
    EXPECT_FALSE(frame->ToolBar(cmd::ExportBar)->isVisibleTo(frame.get()));

    // A layout that does not load: the default layout, maximised.
    bn::reg::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, u"Software\\Brennic Applications\\Brennic_C\\ProfUIS233"));
    key.setBinary(u"BarState", {1, 2, 3, 4});
    MakeFrame();
    EXPECT_EQ(frame->dockWidgetArea(frame->Bar(cmd::NotesBar)), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(frame->ToolBar(cmd::ExportBar)->isVisibleTo(frame.get()));
    frame->ActivateFrame();
    EXPECT_TRUE(frame->isMaximized());
}

TEST_F(WindowTest, TheHostLayoutSwapsMenuAndMainToolBarDropsTheExportButtonAndStopsAutosave)
{
    g_pParams->EnableAutosave = 1;
    g_pParams->AutosaveMinutes = 5;
    CMainFrame& f = MakeFrame();
    EXPECT_TRUE(f.AutosaveTimer().isActive());
    EXPECT_EQ(f.AutosaveTimer().interval(), 300000);

    f.SetStandAloneLayout(false);
    EXPECT_EQ(g_pParams->StandAloneLayout, 0);
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::MainToolBar)), ToolBarResource(228));
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::ExportBar)), (std::vector<unsigned>{cmd::ExportToWord, cmd::ExportToExcel}));
    EXPECT_EQ(TopMenu(0)->actions()[0], f.Commands().action(cmd::SaveCopyAs));
    EXPECT_NE(Texts(TopMenu(3)->actions()).indexOf("Synchronise with MindManager"), -1);
    EXPECT_FALSE(f.AutosaveTimer().isActive());

    f.SetStandAloneLayout(true);
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::MainToolBar)), ToolBarResource(128));
    EXPECT_EQ(ButtonIds(f.ToolBar(cmd::ExportBar)), ToolBarResource(294));
    EXPECT_EQ(TopMenu(0)->actions()[0], f.Commands().action(cmd::New));
    EXPECT_TRUE(f.AutosaveTimer().isActive());
}

// The autosave command object, counting its calls.
class CountingAutosave final : public IAutosaveTimer
{
  public:
    void OnAutosaveTimer() override { ++calls; }
    int calls = 0;
};

TEST_F(WindowTest, TheAutosaveTimerRunsFromTheBoundedSettingAndCallsTheFileCommands)
{
    g_pParams->EnableAutosave = 1;
    g_pParams->AutosaveMinutes = 2000000000; // far beyond a day: bounded, no overflow
    CMainFrame& f = MakeFrame();
    EXPECT_EQ(f.AutosaveTimer().interval(), CParams::MaxAutosaveMinutes * 60000);
    g_pParams->EnableAutosave = 0;
    f.UpdateAutosaveTimer();
    EXPECT_FALSE(f.AutosaveTimer().isActive());

    CountingAutosave autosave;
    ViewCommandObjects objects;
    objects.autosave = &autosave;
    f.GetView()->SetCommandObjects(objects);
    g_pParams->EnableAutosave = 1;
    f.UpdateAutosaveTimer();
    const_cast<QTimer&>(f.AutosaveTimer()).start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return autosave.calls >= 1; }, 5000));
}

TEST_F(WindowTest, TheModifiedPaneFollowsTheDocument)
{
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    CMainFrame& f = MakeFrame();
    f.SetApplication(app);
    f.UpdateOnIdle();
    QLabel* modified = f.StatusPane(cmd::ModifiedIndicator);
    EXPECT_EQ(modified->text(), QString());
    app->SetModifiedFlag(true);
    f.UpdateOnIdle();
    EXPECT_EQ(modified->text(), QStringLiteral("Modified"));
    // The lock keys show where the windowing system tells their state; offscreen nothing does.
    for (unsigned id : {cmd::CapsIndicator, cmd::NumIndicator, cmd::ScrollIndicator})
        EXPECT_EQ(f.StatusPane(id)->text(), QString()) << id;
    f.SetApplication(nullptr);
}

TEST_F(WindowTest, LanguagesAreListedSortedAndThoseWithoutACommandIdAreLeftOut)
{
    const std::string folder = makeTempDir("program");
    std::filesystem::create_directories(folder + "/Languages");
    for (int i = 52; i >= 1; --i)
        std::ofstream(folder + "/Languages/L" + (i < 10 ? "0" : "") + std::to_string(i) + ".xml") << "<Language/>";
    std::ofstream(folder + "/Languages/Params.xml") << "<Root/>";
    setenv("BN_PROGRAM_DIR", folder.c_str(), 1);
    CMainFrame& f = MakeFrame();
    ASSERT_EQ(f.LanguageNames().size(), 51u);
    EXPECT_EQ(f.LanguageNames().front(), u"L01");
    EXPECT_EQ(f.LanguageNames().back(), u"L51");
    EXPECT_TRUE(f.Router().update(cmd::LastLanguage).enabled);
}

} // namespace
} // namespace bn::test
