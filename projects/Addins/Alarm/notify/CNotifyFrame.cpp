#include "Addins/Alarm/notify/CNotifyFrame.h"

#include "Addins/Alarm/common/AlarmFileList.h"

#include "Addins/Alarm/notify/BrennicProgram.h"
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/HotKey.h"
#include "Addins/Alarm/notify/NotifyPictures.h"
#include "Addins/Alarm/notify/NotifyTexts.h"
#include "Addins/Alarm/notify/NotifyTray.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "platform/win/NamedMutex.h"

#include <chrono>
#include <cstdio>

namespace
{

// The command ids, as the status texts and the tests know them.
enum Command { Add = 32772, Remove = 32773, Preferences = 32774, Replay = 32776, ShowWindow = 32782, About = 57664, Exit = 57665 };

} // namespace

CNotifyFrame::CNotifyFrame(MainProgramStarter startMainProgram)
    : m_config(std::make_unique<CAlarmConfig>(CAlarmConfig::Form::Notifier)), m_replay(*m_config, *this),
      m_startMainProgram(startMainProgram ? std::move(startMainProgram) : MainProgramStarter(&BrennicProgram::Start))
{
    setWindowTitle(NotifyTexts::Caption());
    setWindowIcon(NotifyPictures::ProgramIcon());
    setObjectName(QStringLiteral("BN Notify window"));
    setGeometry(0, 0, 700, 400);
    BuildCommands();
    BuildList();
    m_tray = new NotifyTray({[this] { OnReplay(); }, [this] { OnAdd(); }, [this] { OnShowWindow(); }, [this] { OnExit(); }},
                            this);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CNotifyFrame::OnReplay);
    m_hotKey = std::make_unique<HotKey>([this] { OnReplay(); });
    if (HotKey::Available() && !m_hotKey->Set(m_config->Hot_key))
        std::fprintf(stderr, "BNNotify: the hot key is held by another program\n");

    FillList();
    ReplayAlarms();
    StartRefreshTimer();
    // Without a tray nothing would lead to the window: it shows at once.
    if (!NotifyTray::Available()) show();
}

CNotifyFrame::~CNotifyFrame()
{
    m_replay.CloseAll();
}

void CNotifyFrame::BuildCommands()
{
    struct Entry {
        int id;
        const char* text;
        QKeySequence key;
        const char* status;
        void (CNotifyFrame::*handler)();
        int image;
    };
    const Entry entries[] = {
        {Add, "Add...", QKeySequence(Qt::Key_Insert), "Add file to the list", &CNotifyFrame::OnAdd, 0},
        {Remove, "Remove", QKeySequence(Qt::Key_Delete), "Remove file from the list", &CNotifyFrame::OnRemove, 1},
        {Preferences, "Preferences...", {}, "Change preferences of the application", &CNotifyFrame::OnPreferences, 2},
        {Replay, "Replay", QKeySequence(Qt::Key_F5), "Replay events", &CNotifyFrame::OnReplay, 3},
        {ShowWindow, "Show window", {}, "", &CNotifyFrame::OnShowWindow, -1},
        {About, "&About...", {}, "Display program information", &CNotifyFrame::OnAbout, -1},
        {Exit, "E&xit", {}, "Quit the application", &CNotifyFrame::OnExit, -1},
    };
    for (const Entry& entry : entries) {
        auto* action = new QAction(QString::fromUtf8(entry.text), this);
        action->setShortcut(entry.key);
        action->setStatusTip(QString::fromUtf8(entry.status));
        if (entry.image >= 0) action->setIcon(NotifyPictures::ToolBarImage(entry.image));
        connect(action, &QAction::triggered, this, entry.handler);
        addAction(action); // the keys work with the menus closed
        m_actions.emplace_back(entry.id, action);
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(Action(Add));
    file->addAction(Action(Remove));
    file->addSeparator();
    file->addAction(Action(Replay));
    file->addSeparator();
    file->addAction(Action(Exit));
    menuBar()->addMenu(QStringLiteral("Options"))->addAction(Action(Preferences));
    menuBar()->addMenu(QStringLiteral("&Help"))->addAction(Action(About));

    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->addAction(Action(Add));
    bar->addAction(Action(Remove));
    bar->addSeparator();
    bar->addAction(Action(Preferences));
    bar->addSeparator();
    bar->addAction(Action(Replay));
    bar->toggleViewAction()->setStatusTip(QStringLiteral("Show or hide the toolbar"));

    m_ready = new QLabel(QStringLiteral("Ready"));
    statusBar()->addWidget(m_ready, 1);
}

void CNotifyFrame::BuildList()
{
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("File name"), QStringLiteral("Tasks"), QStringLiteral("Description")});
    m_list->setColumnWidth(0, 350);
    m_list->setColumnWidth(1, 50);
    m_list->setColumnWidth(2, 250);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    // The description takes whatever width the window gives beyond the first two columns.
    m_list->header()->setStretchLastSection(true);
    setCentralWidget(m_list);
    Action(Remove)->setEnabled(false);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { Action(Remove)->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CNotifyFrame::OnListDoubleClick);
}

QAction* CNotifyFrame::Action(int id) const
{
    for (const auto& [actionId, action] : m_actions)
        if (actionId == id) return action;
    return nullptr;
}

void CNotifyFrame::StartRefreshTimer()
{
    m_refreshTimer.stop();
    if (const int period = m_config->RefreshPeriodMs(); period > 0) m_refreshTimer.start(period);
}

void CNotifyFrame::FillList()
{
    for (const AlarmFileEntry& entry : m_config->FileList()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdU16String(entry.path));
        item->setText(1, QString::number(entry.alarmTopicCount));
        item->setText(2, QString::fromStdU16String(entry.description));
    }
}

void CNotifyFrame::SaveListFromView()
{
    m_config->WriteSettings();
    std::vector<std::u16string> paths;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        paths.push_back(m_list->topLevelItem(row)->text(0).toStdU16String());
    std::vector<std::u16string> held;
    for (const AlarmFileEntry& entry : m_config->FileList())
        held.push_back(entry.path);
    // A list the view did not change is not written back: the add-in may have added a map to the
    // file since it was read, and its reload is on the way.
    if (paths == held) return;
    bn::win::NamedMutex lock(CAlarmConfig::ListLockName);
    bn::win::NamedMutexGuard guard(lock, std::chrono::milliseconds(3000));
    if (guard.owns()) AlarmFileList::Write(AlarmFileList::FilePath(), paths);
}

void CNotifyFrame::ReplayAlarms()
{
    m_replay.Replay();
}

void CNotifyFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // With a tray the icon brings the window back; without one it must stay within reach.
    if (NotifyTray::Available() && m_tray->IsShown())
        hide();
    else
        showMinimized();
}
