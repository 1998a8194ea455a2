// The notifier's main window: the list of watched maps with its commands, the tray icon, the
// refresh timer and the stack of reminders. Created hidden; its close box hides it (or minimises
// it when there is no tray to bring it back from), and it shows when the tray goes away. The
// pop-ups are made by the replay through this window (AlarmPopups) and call back into it
// (IAlarmWindowOwner). The watched maps are read by a worker (WatchedMapsReader); the list and
// the pop-ups follow once a read is done.
#pragma once
#include "Addins/Alarm/common/AlarmPopups.h"
#include "Addins/Alarm/common/AlarmReplay.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "Addins/Alarm/notify/IAlarmWindowOwner.h"
#include "Addins/Alarm/notify/MainProgram.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAlarmWindow;
class HotKey;
class NotifyTray;
class QAction;
class QLabel;
class QTreeWidget;
class WatchedMapsReader;

class CNotifyFrame : public QMainWindow, public AlarmPopups, public IAlarmWindowOwner
{
  public:
    // The frame reads the settings, then starts reading the list and its maps: the list fills and
    // the pop-ups open once they are read.
    explicit CNotifyFrame(MainProgramStarter startMainProgram = {});
    ~CNotifyFrame() override;

    // The commands.
    void OnAdd();
    void OnRemove();
    void OnReplay();
    void OnShowWindow();
    void OnPreferences();
    void OnAbout();
    void OnExit();
    // The add-in changed the list file: read it, refill the list, replay.
    void OnReload();

    void FillList();
    void SaveListFromView();
    // Reads the list and the maps again, then refills the list and brings the pop-ups in line.
    void ReplayAlarms();
    // The list or its maps are being read.
    bool IsReading() const;

    // The pop-ups.
    std::unique_ptr<AlarmPopup> Create(const AlarmTopicEntry& topic) override;
    CAlarmWindow* CreateAlarmWindow(const AlarmTopicEntry& topic);
    void RestackAlarmWindows(int freedSlot);
    void OnAlarmWindowMoved(CAlarmWindow* window) override;
    void OnOpenTopic(CAlarmWindow* window) override;
    void OnAlarmWindowClose(CAlarmWindow* window) override;
    // The pop-ups still on the screen, oldest first.
    std::vector<CAlarmWindow*> AlarmWindows() const;

    enum class OpenResult { Gone, NoProgram, NotOpened, Opened, Reused };
    // Opens the map in a main program of its own, or brings forward the one that has it; the
    // program becomes the current one. A map no longer there starts no program (Gone); a program
    // started for a map it could not open is asked to end (NotOpened, with the reason in
    // OpenProblem()).
    OpenResult OpenTopicDocument(const std::u16string& path);
    const std::u16string& OpenProblem() const { return m_openProblem; }
    const std::shared_ptr<MainProgram>& CurrentProgram() const { return m_current; }

    CAlarmConfig& Config() { return *m_config; }
    QTreeWidget* List() const { return m_list; }
    // What the empty list says to do.
    QLabel* EmptyListHint() const { return m_emptyHint; }
    NotifyTray* Tray() const { return m_tray; }
    const QTimer& RefreshTimer() const { return m_refreshTimer; }
    HotKey& HotKeyGrab() const { return *m_hotKey; }
    QAction* Action(int id) const;
    // What the program's exit status is once the loop ends (Exit: 1).
    static constexpr int ExitStatus = 1;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildCommands();
    void BuildList();
    void StartRefreshTimer();
    void OnMapsRead(CAlarmConfig&& read);
    // The list file could not be read whole: it is kept aside and the user told, once.
    void KeepDamagedList();
    // After a change of the list: tells where a damaged list file was kept, or why the change failed.
    void ReportListChange(bool changed);
    void OnTrayGone();
    void OnListDoubleClick();
    void NoProgramMessage();
    void Message(const QString& text, bool error = false);
    void ShowOpenFailure(OpenResult result, const std::u16string& path);

    std::unique_ptr<CAlarmConfig> m_config;
    AlarmReplay m_replay;
    MainProgramStarter m_startMainProgram;
    std::vector<std::pair<std::u16string, std::shared_ptr<MainProgram>>> m_links;
    std::shared_ptr<MainProgram> m_current;
    std::u16string m_openProblem;
    QTreeWidget* m_list = nullptr;
    QLabel* m_emptyHint = nullptr;
    QLabel* m_ready = nullptr;
    // A damaged list file that could not be kept aside was reported.
    bool m_toldUnkeptList = false;
    NotifyTray* m_tray = nullptr;
    std::unique_ptr<HotKey> m_hotKey;
    QTimer m_refreshTimer;
    std::vector<std::pair<int, QAction*>> m_actions;
    std::vector<QPointer<CAlarmWindow>> m_windows;
    int m_stacked = 0;
    std::unique_ptr<WatchedMapsReader> m_reader;
};
