// The main window: the menu bar, six tool bars, the status bar, four docking bars for the panes
// (templates 1124, topic properties 130, pictures 1123, notes 32770) around the main view, the
// layout kept in the registry, the host-application layout, the autosave timer and the command
// route of the window (view with its tree control, frame, application).
//
// Lifetime: made and destroyed by the application object. The frame owns the view, the bars and the
// panes put into them; it knows the automation object and the application object without owning
// them.
#pragma once
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/IMainWindowRepaint.h"
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/CommandRouter.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CApplication;
class CBrennic_CView;
class CFormattingBar;
class CRecentFileList;
class KeyboardLockWatch;
class LanguageTranslator;
class QLabel;
class QMenu;
class QToolBar;
namespace bn::ui
{
class AutoHide;
class DockBar;
} // namespace bn::ui

class CMainFrame : public QMainWindow, public IMainFrame, public bn::ui::CommandTarget, public IMainWindowRepaint
{
  public:
    // Links of the command route.
    enum RouteLink : size_t { ViewLink = 0, FrameLink = 1, ApplicationLink = 2 };
    // Modes of DockNotesPanes.
    enum NotesDock { DefaultLayout = 0, NotesAtRight = 1, NotesAtBottom = 2 };
    // How the saved placement shows the window (0: no placement saved).
    enum ShowCommand { ShowNormal = 1, ShowMaximised = 3 };

    CMainFrame();
    ~CMainFrame() override;

    // Builds the view, the bars, the panes and the layout; false when something could not be made.
    // `withTreeControl`: the view gets the program's topic tree control (tests plug in their own).
    bool OnCreate(bool withTreeControl = false);
    // Shows the window: the placement restored with the layout on the first call, else `maximised`
    // or normal.
    void ActivateFrame(bool maximised = false);
    // Places the frame at `geometry`, not maximised, in place of the saved placement that
    // ActivateFrame would apply (a second program's frame goes beside the first).
    void PlaceFrame(const QRect& geometry);
    // Activates the window and gives its topic tree the keyboard.
    void FocusTree();

    CBrennic_CView* GetView() const { return m_view; }
    bn::ui::CommandRouter& Router() { return m_router; }
    bn::ui::CommandRegistry& Commands() { return *m_commands; }
    CFormattingBar* FormattingBar() const { return m_formatting; }
    bn::ui::AutoHide& AutoHideBars() { return *m_autoHide; }
    // The application object's commands (the last link of the route); not owned.
    void SetApplicationTarget(bn::ui::CommandTarget* app) { m_router.setLink(ApplicationLink, app); }
    // The automation object whose add-in commands and panes this frame routes; not owned.
    void SetApplication(CApplication* app) { m_pApplication = app; }
    // The recent files the File menu lists; not owned.
    void SetRecentFiles(const CRecentFileList* files) { m_recentFiles = files; }
    // What the window's title says, asked again whenever the layout changes (a host application
    // connects or goes, and with it the document the title names).
    void SetTitleSource(std::function<QString()> source) { m_titleSource = std::move(source); }

    // The docking bars by id (1124, 130, 1123, 32770, and add-ins' bars), null for an unknown id.
    bn::ui::DockBar* Bar(unsigned id) const;
    // A tool bar by id (182, 313, 183, 294, 322, 1128), null for an unknown id.
    QToolBar* ToolBar(unsigned id) const;
    // Puts a pane into one of the four docking bars (the bar owns it from then on).
    void SetPane(unsigned barId, QWidget* pane);
    // Lets a bar make its pane with `make` when it is needed: at once when the bar is on screen
    // when the window first shows, else when it comes on screen or after the window's first paint.
    void SetPaneFactory(unsigned barId, std::function<QWidget*()> make);
    // Makes every pane that is still due (what the first paint does a moment later).
    void BuildPanes();
    // Makes the pane of one bar now if it is still due (for callers that need the pane itself).
    void BuildPane(unsigned barId) const;

    // Layout
    void DockNotesPanes(int mode);
    // Saves the layout, then lets the notes and properties bars go.
    void SaveLayout() override;
    // Writes the layout under HKCU "Software\Brennic Applications\<name or Brennic_C>\ProfUIS233";
    // false when the registry cannot be written.
    bool SaveBarState(const std::u16string& name);
    // Reads it back; false when there is none or it does not fit this window (the default layout
    // is then in place).
    bool LoadBarState(const std::u16string& name);
    bool IsStandAloneLayout() const { return m_standAlone; }
    void UpdateAutosaveTimer();
    const QTimer& AutosaveTimer() const { return m_autosaveTimer; }
    // A display change: a maximised frame fills the new screen, a normal one is clamped into it.
    void OnDisplayChange(const QRect& desktop);

    // Menus built at run time
    void BuildLanguageMenu();
    void InsertColumnsMenu();
    void TranslateCommandTexts();
    const std::vector<std::u16string>& LanguageNames() const { return m_languages; }
    // The width of an add-in status pane for a caption of `textWidth` pixels.
    static int StatusPaneWidth(int textWidth);
    QLabel* StatusPane(unsigned id) const;
    // Runs the update handlers of tool bars and status panes (what idle time does).
    void UpdateOnIdle();

    // IMainFrame
    void SetStandAloneLayout(bool standAlone) override;
    void AddCommandImage(const AddInCommand& command) override;
    void AddCommandButton(const AddInCommand& command) override;
    void AddCommandMenuItem(const AddInCommand& command) override;
    void AddStatusPane(const AddInStatusPane& pane) override;
    void SendExitCommand() override;
    void BringToFront() override;
    LONG CreateBar(std::u16string_view caption, UINT id) override;
    void DestroyBar(UINT id) override;
    IFileCommands* GetFileCommands() override;

    // IMainWindowRepaint
    void InvalidateMainWindow() override;

    // CommandTarget: dynamic id ranges, bars, layout and formatting commands.
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QToolBar* CreateToolBar(unsigned id, const char16_t* titleKey, bool loadButtons);
    bn::ui::DockBar* CreateDockBar(unsigned id, const char16_t* titleKey, QSize atSide, QSize atTopOrBottom);
    void LoadMenu(unsigned resource);
    void LoadMainToolBar(unsigned resource);
    void CreateStatusBar();
    void UpdateStatusPanes();
    void UpdateLockPanes();
    void OnLanguage(size_t index);
    void FillRecentFilesMenu(QMenu* menu);
    QString Tr(const char16_t* key) const;
    bool RouteAddIn(unsigned id, bn::ui::CommandState* state);
    bool RouteBars(unsigned id, bn::ui::CommandState* state);
    void EnsureAddInCommand(const AddInCommand& command);
    // Runs the update handlers of actions made outside the registry (languages, recent files).
    void UpdateDynamicItems(QMenu* menu);
    // The view learns the properties and notes panes as they come (it cycles the focus through them).
    void UpdateViewPanes();
    // Repaints the view once the event loop runs (its paint makes the panes not shown).
    void RepaintInEventLoop();

    LanguageTranslator* m_translator;
    CApplication* m_pApplication = nullptr;
    const CRecentFileList* m_recentFiles = nullptr;
    std::function<QString()> m_titleSource;
    bn::ui::CommandRouter m_router;
    bn::ui::CommandRegistry* m_commands = nullptr;
    CBrennic_CView* m_view = nullptr;
    CFormattingBar* m_formatting = nullptr;
    std::map<unsigned, QToolBar*> m_toolBars;
    std::map<unsigned, bn::ui::DockBar*> m_bars;
    bn::ui::AutoHide* m_autoHide = nullptr;
    std::vector<std::u16string> m_languages;
    QPointer<QMenu> m_languageMenu;
    bool m_standAlone = true;
    // A separator is still due before the first add-in item of Tools, Topics and Help.
    bool m_separatorDue[3] = {true, true, true};
    // The placement read with the layout, applied once by ActivateFrame.
    QByteArray m_savedGeometry;
    int m_savedShowCmd = 0; // a ShowCommand, 0 when there is none
    QTimer m_autosaveTimer;
    QTimer m_idleTimer;
    QLabel* m_modifiedPane = nullptr;
    QLabel* m_lockPanes[3] = {};
    KeyboardLockWatch* m_lockWatch = nullptr;
    std::map<unsigned, QLabel*> m_addInPanes;
    bool m_layoutSaved = false;
    bool m_repaintInLoopDue = false;
};
