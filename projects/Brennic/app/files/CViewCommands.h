// The main view's tree control and command objects, as the application object wires them into a
// new main window: the topic tree control (unless the view already has one), the file commands and
// the column commands, plugged into the view's slots; and the window services the file commands
// use (title, recent files, repaint, autosave timer). Made after the frame, destroyed before it.
#pragma once
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/app/files/CFileCommands.h"

#include <memory>

class CApplication;
class CBrennic_CApp;
class CColumnCommands;
class CMainFrame;
class CTreeExtendedCtrl;

class CViewCommands final : public IFileCommandsHost, public IViewTreeControl
{
  public:
    CViewCommands(CBrennic_CApp& theApp, CMainFrame& frame, CApplication& app);
    ~CViewCommands();
    CViewCommands(const CViewCommands&) = delete;
    CViewCommands& operator=(const CViewCommands&) = delete;

    CFileCommands& Files() { return *m_files; }
    CTreeExtendedCtrl* Tree() const { return m_pTree; }

    // IFileCommandsHost
    QWidget* MainWindow() override;
    void UpdateMainTitle() override;
    void InvalidateMainWindow() override;
    void AddToRecentFileList(std::u16string_view path) override;
    LONG GetHostConnectionMode() override;
    void UpdateFontControls() override;
    void UpdateAutosaveTimer() override;

    // IViewTreeControl (for a tree control made here)
    void ShowNumbering(bool show) override;
    bool IsColumnVisible(int index) override;
    void BuildColumnsMenu(QMenu* menu) override;
    void SaveCurrentTask() override;
    std::vector<CTask*> GetSelectedTasks() override;
    void DrawNotesPictures() override;

  private:
    CBrennic_CApp& m_theApp;
    CMainFrame& m_frame;
    CTreeExtendedCtrl* m_pTree = nullptr;
    std::unique_ptr<CTreeExtendedCtrl> m_ownTree; // when the view had none
    std::unique_ptr<CFileCommands> m_files;
    std::unique_ptr<CColumnCommands> m_columns;
};
