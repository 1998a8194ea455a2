#include "Addins/Alarm/notify/CNotifyFrame.h"

#include "Addins/Alarm/common/AlarmFileList.h"

#include "Addins/Alarm/notify/BrennicProgram.h"
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/HotKey.h"
#include "Addins/Alarm/notify/NotifyPictures.h"
#include "Addins/Alarm/notify/NotifyTexts.h"
#include "Addins/Alarm/notify/NotifyTray.h"
#include "Addins/Alarm/notify/WatchedMapsReader.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace
{

// The command ids, as the status texts and the tests know them.
enum Command { Add = 32772, Remove = 32773, Preferences = 32774, Replay = 32776, ShowWindow = 32782, About = 57664, Exit = 57665 };

} // namespace

CNotifyFrame::CNotifyFrame(MainProgramStarter startMainProgram)
    : m_config(std::make_unique<CAlarmConfig>(CAlarmConfig::Form::Notifier, CAlarmConfig::Start::SettingsOnly)),
      m_replay(*m_config, *this),
      m_startMainProgram(startMainProgram ? std::move(startMainProgram) : MainProgramStarter(&BrennicProgram::Start)),
      m_reader(std::make_unique<WatchedMapsReader>([this](CAlarmConfig&& read) { OnMapsRead(std::move(read)); }))
{
    setWindowTitle(NotifyTexts::Caption());
    setWindowIcon(NotifyPictures::ProgramIcon());
    setObjectName(QStringLiteral("BN Notify window"));
    // At the top left of the screen with its frame, so that a window manager's title bar is on the
    // screen and can be taken with the mouse.
    resize(700, 400);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
    BuildCommands();
    BuildList();
    m_tray = new NotifyTray({[this] { OnReplay(); }, [this] { OnAdd(); }, [this] { OnShowWindow(); }, [this] { OnExit(); },
                             [this] { OnTrayGone(); }},
                            this);
    // A tick while the maps are still being read has nothing to add.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        if (!IsReading()) OnReplay();
    });
    m_hotKey = std::make_unique<HotKey>([this] { OnReplay(); });
    if (HotKey::Available() && !m_hotKey->Set(m_config->Hot_key))
        std::fprintf(stderr, "BNNotify: the hot key is held by another program\n");

    ReplayAlarms();
    StartRefreshTimer();
    // Without a tray nothing would lead to the window: it shows at once.
    if (!NotifyTray::Available()) show();
}

CNotifyFrame::~CNotifyFrame()
{
    m_reader.reset();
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
    menuBar()->addMenu(QStringLiteral("&Options"))->addAction(Action(Preferences));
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

    m_emptyHint = new QLabel(QStringLiteral("No maps are watched yet.\n\nAdd one with File > Add... (Ins), or answer Yes when "
                                            "Brennic asks to watch a map with alarms as you close it."));
    m_emptyHint->setObjectName(QStringLiteral("emptyListHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(m_list->viewport());
    layout->addWidget(m_emptyHint, 0, Qt::AlignCenter);
    // Tied to the label: the list's model outlives it while the window is torn down.
    const auto showHint = [this] { m_emptyHint->setVisible(m_list->topLevelItemCount() == 0); };
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, m_emptyHint, showHint);
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, m_emptyHint, showHint);
    connect(m_list->model(), &QAbstractItemModel::modelReset, m_emptyHint, showHint);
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
    // Every change of the list in the view (Add, Remove) was written to the list file as it was
    // made, under the list's lock; writing the view back could only undo what the add-in added
    // meanwhile. What is left to save are the settings.
    m_config->WriteSettings();
}

void CNotifyFrame::ReplayAlarms()
{
    m_reader->Request();
    m_ready->setText(QStringLiteral("Reading the watched maps..."));
    // Until the list is read it is not known to be empty; the refill shows the hint again.
    m_emptyHint->hide();
}

bool CNotifyFrame::IsReading() const
{
    return m_reader->IsReading();
}

void CNotifyFrame::OnMapsRead(CAlarmConfig&& read)
{
    m_config->ReadSettings();
    m_config->TakeWatchedMaps(std::move(read));
    m_list->clear();
    FillList();
    m_replay.Apply();
    m_ready->setText(QStringLiteral("Ready"));
    // Last: the message box's loop may deliver the next read.
    if (m_config->ListDamage() != AlarmFileList::Damage::None) KeepDamagedList();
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
