// The notifier's main window: the list of watched maps with its commands, the tray icon, the
// refresh timer and the stack of reminders. Created hidden; its close box hides it (or minimises
// it when there is no tray to bring it back from). The pop-ups are made by the replay through
// this window (AlarmPopups) and call back into it (IAlarmWindowOwner).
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

class CNotifyFrame : public QMainWindow, public AlarmPopups, public IAlarmWindowOwner
{
  public:
    // The frame reads the settings and the list, fills the list and replays once.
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
    void ReplayAlarms();

    // The pop-ups.
    std::unique_ptr<AlarmPopup> Create(const AlarmTopicEntry& topic) override;
    CAlarmWindow* CreateAlarmWindow(const AlarmTopicEntry& topic);
    void RestackAlarmWindows(int freedSlot);
    void OnAlarmWindowMoved(CAlarmWindow* window) override;
    void OnOpenTopic(CAlarmWindow* window) override;
    void OnAlarmWindowClose(CAlarmWindow* window) override;
    // The pop-ups still on the screen, oldest first.
    std::vector<CAlarmWindow*> AlarmWindows() const;

    enum class OpenResult { NoProgram, NotOpened, Opened, Reused };
    // Opens the map in a main program of its own, or brings forward the one that has it; the
    // program becomes the current one.
    OpenResult OpenTopicDocument(const std::u16string& path);
    const std::shared_ptr<MainProgram>& CurrentProgram() const { return m_current; }

    CAlarmConfig& Config() { return *m_config; }
    QTreeWidget* List() const { return m_list; }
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
    void OnListDoubleClick();
    void NoProgramMessage();
    void Message(const QString& text, bool error = false);
    void ShowOpenFailure(const std::u16string& path);

    std::unique_ptr<CAlarmConfig> m_config;
    AlarmReplay m_replay;
    MainProgramStarter m_startMainProgram;
    std::vector<std::pair<std::u16string, std::shared_ptr<MainProgram>>> m_links;
    std::shared_ptr<MainProgram> m_current;
    QTreeWidget* m_list = nullptr;
    QLabel* m_ready = nullptr;
    NotifyTray* m_tray = nullptr;
    std::unique_ptr<HotKey> m_hotKey;
    QTimer m_refreshTimer;
    std::vector<std::pair<int, QAction*>> m_actions;
    std::vector<QPointer<CAlarmWindow>> m_windows;
    int m_stacked = 0;
};
