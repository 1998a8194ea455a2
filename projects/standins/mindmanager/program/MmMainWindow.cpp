/*
 * Shows the editor's maps, one tab per visible open map, each a MapTreeView, beside a properties
 * panel for the current topic, with menus and a tool bar that also carry the add-ins' commands.
 * The model's change notices arrive in syncTabs, showActive, mapChanged, treeChanged, topicChanged
 * and selectionChanged. Each of them first tells BurstRepaint that the window is changing, so
 * painting is held during a burst and the current tree is flushed just before the paint. The
 * user's commands go to the model rather than to the widgets, and the notices they cause update
 * the tabs. Closing the window asks about each modified map, then shuts the program down.
 */
#include "standins/mindmanager/program/MmMainWindow.h"

#include "platform/richtext/EditorIcons.h"
#include "platform/ui/MenuMnemonics.h"
#include "platform/ui/Prompts.h"
#include "platform/win/Handles.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/program/BurstRepaint.h"
#include "standins/mindmanager/program/QtText.h"
#include "standins/mindmanager/program/MapSummaryDialog.h"
#include "standins/mindmanager/program/MapTreeView.h"
#include "standins/mindmanager/program/MmProgram.h"
#include "standins/mindmanager/program/TopicPropertiesPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

namespace bn::standins::mm {

namespace {

using richtext::EditorIcon;
using richtext::editorIcon;


const QString kMapFilter = QObject::tr("Maps (*.mmap)");

// An add-in names its picture by a path beside its module, possibly with Windows separators.
QIcon commandIcon(const std::u16string& file)
{
    // An empty name gives no icon. A path that does not exist as written is tried again with
    // backslashes turned into slashes.
    if (file.empty()) return {};
    QString path = qtext(file);
    if (!QFileInfo::exists(path)) path.replace(u'\\', u'/');
    QPixmap pixmap(path);
    if (pixmap.isNull()) return {};
    // Tool bar pictures of that kind keep their transparent colour in the corner pixel.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Keying happens only when the corner pixel is opaque: then every pixel of exactly that colour
    // becomes fully transparent. A picture whose corner already has alpha below 255 is left as it
    // is.
    const QRgb key = image.pixel(0, 0);
    if (qAlpha(key) == 255) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

MmMainWindow::MmMainWindow(MmProgram& program) : program_(program), model_(program.model())
{
    setObjectName(QStringLiteral("MmMainWindow"));
    win::windowHandles().add(static_cast<QWidget*>(this));
    // Before each held paint, the current tab's tree catches up with its stale flag and pending
    // captions, so the paint shows what the model has.
    repaint_ = new BurstRepaint(this, [this] {
        if (MapTreeView* tree = currentTree()) tree->flush();
    });
    resize(1000, 680);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("MapTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(false);
    connect(tabs_, &QTabWidget::currentChanged, this, &MmMainWindow::onCurrentTab);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // The map is closed through closeMap, which asks about saving first. The tab is not
        // removed here; syncTabs removes tabs whose map is closed.
        if (auto* tree = qobject_cast<MapTreeView*>(tabs_->widget(index))) closeMap(*tree->map());
    });
    properties_ = new TopicPropertiesPanel(model_);
    properties_->setMinimumWidth(330);
    connect(properties_, &TopicPropertiesPanel::editFailed, this, &MmMainWindow::showError);
    splitter_ = new QSplitter;
    splitter_->addWidget(tabs_);
    splitter_->addWidget(properties_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    splitter_->setSizes({560, 440});
    setCentralWidget(splitter_);

    buildMenus();
    statusBar()->showMessage(tr("Ready"));
    // Menus and timed messages clear the bar when they are done: it says "Ready" again.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty()) statusBar()->showMessage(tr("Ready"));
    });
    // Every 800 ms the add-ins' tool bar buttons are asked for their state again.
    idle_.setInterval(800);
    connect(&idle_, &QTimer::timeout, this, &MmMainWindow::refreshToolBar);
    idle_.start();
    // syncTabs makes tabs for whatever maps the model already holds.
    syncTabs();
    refreshTitle();
}

MmMainWindow::~MmMainWindow()
{
    idle_.stop();
    win::windowHandles().removeObject(static_cast<QWidget*>(this));
}

QMenu* MmMainWindow::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }

bool MmMainWindow::repaintHeld() const { return repaint_->holding(); }

void MmMainWindow::buildMenus()
{
    // Adds a menu item with its keys, an optional icon and a handler, and returns it so the tool
    // bar can reuse the same action.
    auto action = [this](QMenu* menu, const QString& text, const QKeySequence& keys, auto slot, const QIcon& icon = {}) {
        QAction* a = menu->addAction(icon, text);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QStyle* style = QApplication::style();

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* newMap = action(file, tr("&New"), QKeySequence::New, [this] { this->newMap(); },
                             style->standardIcon(QStyle::SP_FileIcon));
    QAction* open = action(file, tr("&Open..."), QKeySequence::Open, [this] { openMap(); }, editorIcon(EditorIcon::Open));
    QAction* save = action(file, tr("&Save"), QKeySequence::Save, [this] {
        if (auto map = currentMap()) saveMap(*map, false);
    }, editorIcon(EditorIcon::Save));
    // Spelled out: without a desktop theme Qt has no key for the standard Save As.
    action(file, tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
        if (auto map = currentMap()) saveMap(*map, true);
    });
    action(file, tr("&Close"), QKeySequence::Close, [this] {
        if (auto map = currentMap()) closeMap(*map);
    });
    file->addSeparator();
    action(file, tr("Summar&y..."), QKeySequence(), [this] { editSummary(); });
    QMenu* sendTo = file->addMenu(tr("Sen&d To"));
    sendTo->setObjectName(QStringLiteral("SendToMenu"));
    // Add-in menus are refilled each time they open, since the command table may have changed in
    // the meantime.
    connect(sendTo, &QMenu::aboutToShow, this, [this, sendTo] { fillCommandMenu(sendTo, kPlacementSendTo); });
    file->addSeparator();
    action(file, tr("E&xit"), QKeySequence::Quit, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    QAction* subtopic = action(edit, tr("New &Subtopic"), QKeySequence(Qt::Key_Insert), [this] { insertTopic(true); });
    action(edit, tr("New &Topic"), QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { insertTopic(false); });
    action(edit, tr("&Rename"), QKeySequence(Qt::Key_F2), [this] {
        if (MapTreeView* tree = currentTree(); tree && tree->currentItem()) tree->editItem(tree->currentItem());
    });
    action(edit, tr("&Delete"), QKeySequence::Delete, [this] { deleteTopics(); });
    edit->addSeparator();
    QAction* cut = action(edit, tr("Cu&t"), QKeySequence::Cut, [this] { cutTopics(); }, editorIcon(EditorIcon::Cut));
    QAction* copy = action(edit, tr("&Copy"), QKeySequence::Copy, [this] { copyTopics(); }, editorIcon(EditorIcon::Copy));
    QAction* paste = action(edit, tr("&Paste"), QKeySequence::Paste, [this] { pasteTopics(); }, editorIcon(EditorIcon::Paste));
    // Paste is enabled only when the model holds something to paste and a map tab is current; this
    // is set each time the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this, paste] { paste->setEnabled(model_.canPaste() && currentTree()); });

    QMenu* addIns = menuBar()->addMenu(tr("&Add-ins"));
    addIns->setObjectName(QStringLiteral("AddInsMenu"));
    connect(addIns, &QMenu::aboutToShow, this, [this, addIns] { fillCommandMenu(addIns, kPlacementAddIns); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    connect(help, &QMenu::aboutToShow, this, [this, help] { fillHelpMenu(help); });

    toolBar_ = addToolBar(tr("Standard"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    subtopic->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    // Each null entry becomes a separator. refreshToolBar counts these nine entries to find where
    // the add-ins' buttons begin.
    standardButtons_ = {newMap, open, save, nullptr, cut, copy, paste, nullptr, subtopic};
    for (QAction* a : standardButtons_) {
        if (a)
            toolBar_->addAction(a);
        else
            toolBar_->addSeparator();
    }
    // Menus are filled as they open; empty ones must still open.
    fillCommandMenu(sendTo, kPlacementSendTo);
    fillCommandMenu(addIns, kPlacementAddIns);
    fillHelpMenu(help);
}

QAction* MmMainWindow::commandAction(CMmCommand* command, QObject* parent)
{
    // The icon comes from the command's picture file, when it has one.
    auto* a = new QAction(commandIcon(command->imageFile()), qtext(command->caption()), parent);
    // The tip is the caption as the user reads it, without its mnemonic mark.
    a->setToolTip(ui::withoutMnemonic(qtext(command->caption())));
    a->setObjectName(qtext(command->name()));
    bool enabled = true, checked = false;
    // The state is asked once, when the action is made, so a menu built as it opens shows the
    // state of that moment. A command that reports itself checked becomes checkable; any other
    // stays a plain action.
    command->state(enabled, checked);
    a->setEnabled(enabled);
    if (checked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // The action holds the command through a CComPtr of its own, not through the table.
    com::CComPtr<CMmCommand> held(command);
    connect(a, &QAction::triggered, this, [held] { held->Execute(); });
    return a;
}

void MmMainWindow::fillCommandMenu(QMenu* menu, long placement)
{
    menu->clear();
    // A copy: a command's state request may run add-in code that adds or removes commands.
    const std::vector<com::CComPtr<CMmCommand>> commands = model_.commands()->commands;
    // A command goes into the menu whose placement equals its group; for example, a group of
    // kPlacementSendTo puts it under Send To.
    for (const auto& command : commands)
        if (command->group() == placement) menu->addAction(commandAction(command, menu));
    if (menu->isEmpty()) menu->addAction(tr("(No commands)"))->setEnabled(false);
}

void MmMainWindow::fillHelpMenu(QMenu* menu)
{
    menu->clear();
    const std::vector<com::CComPtr<CMmCommand>> commands = model_.commands()->commands;
    for (const auto& command : commands)
        if (command->group() == kPlacementHelp) menu->addAction(commandAction(command, menu));
    if (!menu->isEmpty()) menu->addSeparator();
    // The submenu is parented to the window rather than to the Help menu, so clearing the Help
    // menu each time it opens leaves the submenu to be reused.
    if (!loadedAddIns_) {
        loadedAddIns_ = new QMenu(tr("Loaded Add-ins"), this);
        loadedAddIns_->setObjectName(QStringLiteral("LoadedAddInsMenu"));
    }
    QMenu* loaded = loadedAddIns_;
    loaded->clear();
    menu->addMenu(loaded);
    // Loaded add-ins show their name and ProgID in two columns, and failed ones follow as "Not
    // loaded" lines. All of these entries are disabled and only for reading.
    for (const MmAddIns::Loaded& addIn : program_.addIns().loaded())
        loaded->addAction(qtext(addIn.name) + QStringLiteral("\t") + qtext(addIn.progId))->setEnabled(false);
    for (const QString& failure : addInFailures_) loaded->addAction(tr("Not loaded: %1").arg(failure))->setEnabled(false);
    if (loaded->isEmpty()) loaded->addAction(tr("(None)"))->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(tr("&About")), &QAction::triggered, this, &MmMainWindow::about);
}

void MmMainWindow::commandsChanged()
{
    // Forgetting the shown list makes the next refresh rebuild the add-ins' buttons even if the
    // same commands are to be shown.
    toolBarCommands_.clear();
    refreshToolBar();
}

void MmMainWindow::refreshToolBar()
{
    // A hidden window asks its add-ins nothing: nobody sees the buttons.
    if (closing_ || program_.finished() || !isVisible()) return;
    std::vector<CMmCommand*> shown;
    // The bars are held from index 0, so bar kToolBar is read at kToolBar - 1.
    for (const auto& command : model_.commands()->bars[kToolBar - 1]) shown.push_back(command);
    // The buttons are rebuilt only when the list of commands, compared by pointer and order,
    // differs from the one last shown.
    if (shown != toolBarCommands_) {
        // Rebuild the add-ins' part after the standard buttons.
        const QList<QAction*> actions = toolBar_->actions();
        // Every action past the nine standard entries belongs to the add-ins. Only the ones the
        // tool bar owns are deleted, and only once the event loop turns.
        for (qsizetype i = qsizetype(standardButtons_.size()); i < actions.size(); ++i) {
            toolBar_->removeAction(actions[i]);
            if (actions[i]->parent() == toolBar_) actions[i]->deleteLater();
        }
        toolBarCommands_ = shown;
        // This separator is itself an action past the standard ones, so the next rebuild removes
        // it along with the buttons.
        if (!shown.empty()) toolBar_->addSeparator();
        for (CMmCommand* command : shown) {
            QAction* a = commandAction(command, toolBar_);
            // The command pointer kept in the action's data lets the state pass below find the
            // command behind each button. Standard buttons have no data and are skipped there.
            a->setData(QVariant::fromValue(static_cast<void*>(command)));
            toolBar_->addAction(a);
        }
        // A rebuild has just asked each command for its state in commandAction, so no second pass
        // is needed.
        return;
    }
    // Same buttons: only their state, as the add-ins answer it now.
    for (QAction* a : toolBar_->actions()) {
        auto* command = static_cast<CMmCommand*>(a->data().value<void*>());
        if (!command || std::find(shown.begin(), shown.end(), command) == shown.end()) continue;
        bool enabled = true, checked = false;
        command->state(enabled, checked);
        a->setEnabled(enabled);
    }
}

void MmMainWindow::addInFailed(const QString& text)
{
    addInFailures_.push_back(text);
    statusBar()->showMessage(tr("An add-in was not loaded: %1").arg(text));
    // The warning box appears unless the program is embedded and the window is hidden. The status
    // bar and the Help menu record the failure either way.
    if (!program_.embedded() || isVisible())
        ui::messageBoxes().show(this, tr("An add-in could not be loaded and was skipped.\n\n%1").arg(text),
                                windowTitle(), ui::MessageIcon::Warning, ui::MessageButtons::Ok);
}

// ---- tabs ------------------------------------------------------------------------------------

MapTreeView* MmMainWindow::currentTree() const { return qobject_cast<MapTreeView*>(tabs_->currentWidget()); }

MapTreeView* MmMainWindow::treeOf(const MapState& map) const
{
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* tree = qobject_cast<MapTreeView*>(tabs_->widget(i)); tree && tree->map().get() == &map) return tree;
    return nullptr;
}

std::shared_ptr<MapState> MmMainWindow::currentMap() const
{
    MapTreeView* tree = currentTree();
    // A tab whose map is closed counts as no map, so the commands do nothing on it.
    return tree && !tree->map()->closed ? tree->map() : nullptr;
}

void MmMainWindow::syncTabs()
{
    repaint_->changing();
    syncing_ = true;
    const auto& maps = model_.maps();
    // The tabs are walked from the end, so removing one does not shift those still to be checked.
    // A tab goes when its map is closed or no longer among the model's maps.
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        auto* tree = qobject_cast<MapTreeView*>(tabs_->widget(i));
        if (!tree || tree->map()->closed || std::find(maps.begin(), maps.end(), tree->map()) == maps.end()) {
            tabs_->removeTab(i);
            // removeTab only takes the widget out of the tab widget, so the tree is deleted here.
            delete tree;
        }
    }
    for (const auto& map : maps) {
        // Closed and hidden maps get no tab, and a map that already has a tab keeps it.
        if (map->closed || !map->visible || treeOf(*map)) continue;
        auto* tree = new MapTreeView(model_, map);
        connect(tree, &MapTreeView::editFailed, this, &MmMainWindow::showError);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { onCurrentTopic(); });
        tabs_->addTab(tree, qtext(MmModel::name(*map)));
    }
    // syncing_ kept the tab changes above from activating maps in the model through onCurrentTab.
    syncing_ = false;
    showActive(model_.activeMap().get());
    // Every tab's text and tip are set afresh, including those of the tabs just added.
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* tree = qobject_cast<MapTreeView*>(tabs_->widget(i))) mapChanged(*tree->map());
    onCurrentTopic();
}

void MmMainWindow::showActive(MapState* map)
{
    repaint_->changing();
    if (map)
        if (MapTreeView* tree = treeOf(*map)) {
            // Showing the model's active map must not make onCurrentTab activate it in the model
            // again.
            syncing_ = true;
            tabs_->setCurrentWidget(tree);
            syncing_ = false;
        }
    refreshTitle();
    onCurrentTopic();
}

void MmMainWindow::onCurrentTab(int)
{
    if (syncing_) return;
    // When the user changes tabs, that tab's map becomes the model's active map.
    if (auto map = currentMap()) model_.activateMap(*map);
    refreshTitle();
    onCurrentTopic();
}

void MmMainWindow::onCurrentTopic()
{
    MapTreeView* tree = currentTree();
    // With no tab, the panel is given no map and an empty GUID.
    properties_->showTopic(tree ? tree->map() : nullptr, tree ? tree->currentGuid() : std::u16string());
}

void MmMainWindow::mapChanged(MapState& map)
{
    repaint_->changing();
    if (MapTreeView* tree = treeOf(map)) {
        // Set only when they change: a tab's text lays out the whole tab bar again, and a client's
        // every change to the map comes here.
        const int index = tabs_->indexOf(tree);
        // For example, a modified map's tab reads its name followed by " *", and its tip is the
        // path, or a note that it has no file yet.
        const QString text = qtext(MmModel::name(map)) + (map.modified ? QStringLiteral(" *") : QString());
        const QString tip = map.path.empty() ? tr("Not saved yet") : QString::fromStdString(map.path);
        if (tabs_->tabText(index) != text) tabs_->setTabText(index, text);
        if (tabs_->tabToolTip(index) != tip) tabs_->setTabToolTip(index, tip);
    }
    refreshTitle();
}

void MmMainWindow::treeChanged(MapState& map)
{
    repaint_->changing();
    // A change of structure only marks the tree. It is rebuilt when it is flushed before the held
    // paint, or when a topic is asked for.
    if (MapTreeView* tree = treeOf(map)) tree->markStale();
    mapChanged(map);
}

void MmMainWindow::topicChanged(MapState& map, const std::u16string& guid)
{
    repaint_->changing();
    if (MapTreeView* tree = treeOf(map)) tree->refreshTopic(guid);
    // A client changes topics in bursts: the tabs and the title (a map's name and whether it is
    // modified) are set again once for the burst.
    if (!tabsQueued_) {
        tabsQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag is cleared first, so a change that arrives while the tabs are being set
                // queues another pass.
                tabsQueued_ = false;
                for (int i = 0; i < tabs_->count(); ++i)
                    if (auto* tree = qobject_cast<MapTreeView*>(tabs_->widget(i))) mapChanged(*tree->map());
                refreshTitle();
            },
            Qt::QueuedConnection);
    }
    // The properties panel is refreshed at once when it shows the topic that changed.
    if (properties_->guid() == guid) properties_->refresh();
}

void MmMainWindow::selectionChanged(MapState& map)
{
    repaint_->changing();
    if (MapTreeView* tree = treeOf(map)) tree->showSelection();
}

void MmMainWindow::refreshTitle()
{
    // The title is the current map's name, with " *" if it is modified, then " - " and the
    // program's name; with no current map, only the program's name.
    const auto map = currentMap();
    const QString program = tr("MindManager %1 stand-in").arg(program_.version());
    setWindowTitle(map ? qtext(MmModel::name(*map)) + (map->modified ? QStringLiteral(" *") : QString()) +
                             QStringLiteral(" - ") + program
                       : program);
}

// ---- edits -----------------------------------------------------------------------------------

void MmMainWindow::showError(const QString& text)
{
    // The message also stays in the status bar for eight seconds.
    statusBar()->showMessage(text, 8000);
    ui::messageBoxes().show(this, text, windowTitle(), ui::MessageIcon::Error, ui::MessageButtons::Ok);
}

void MmMainWindow::insertTopic(bool subtopic)
{
    MapTreeView* tree = currentTree();
    auto map = currentMap();
    if (!tree || !map) return;
    // Notes still pending in the panel are committed before the model changes.
    properties_->commitNotes();
    std::u16string parent = tree->currentGuid();
    long index = -1;
    // New Topic adds a sibling right after the current topic: after the third child, for example,
    // index 2 + 1 = 3. For a subtopic, or when the central topic is current, the new topic goes
    // under the current one at index -1.
    if (!subtopic && tree->currentItem() && tree->currentItem()->parent()) {
        parent = MapTreeView::guidOf(tree->currentItem()->parent());
        index = tree->currentItem()->parent()->indexOfChild(tree->currentItem()) + 1;
    }
    // With no current topic, the central topic is the parent.
    if (parent.empty()) parent = map->doc.central().guid;
    std::u16string guid;
    if (FAILED(model_.insertTopic(*map, parent, index, tr("New Topic").toStdU16String(), &guid))) {
        showError(tr("The topic cannot be added here."));
        return;
    }
    tree->setCurrentGuid(guid);
    // The new row opens for editing at once. itemOf flushes, so the row is found even if the
    // insert only marked the tree stale.
    if (QTreeWidgetItem* item = tree->itemOf(guid)) tree->editItem(item);
}

void MmMainWindow::deleteTopics()
{
    MapTreeView* tree = currentTree();
    auto map = currentMap();
    if (!tree || !map) return;
    bool refused = false;
    for (const std::u16string& guid : tree->selectedGuids()) {
        if (!map->topic(guid)) continue; // went with a topic above it
        // The central topic is never sent to the model. A refusal, whether for that reason or by
        // the model, shows one status message after the loop.
        if (guid == map->doc.central().guid || FAILED(model_.deleteTopic(*map, guid))) refused = true;
    }
    if (refused) statusBar()->showMessage(tr("The central topic is never deleted."), 5000);
}

void MmMainWindow::cutTopics()
{
    MapTreeView* tree = currentTree();
    auto map = currentMap();
    // Cut and copy act on the selected topics in tree order, or on the current topic when none is
    // selected.
    if (tree && map && FAILED(model_.cut(*map, tree->selectedGuids()))) showError(tr("The topics cannot be cut."));
}

void MmMainWindow::copyTopics()
{
    MapTreeView* tree = currentTree();
    auto map = currentMap();
    if (tree && map && FAILED(model_.copy(*map, tree->selectedGuids()))) showError(tr("The topics cannot be copied."));
}

void MmMainWindow::pasteTopics()
{
    MapTreeView* tree = currentTree();
    auto map = currentMap();
    if (!tree || !map || !model_.canPaste()) return;
    std::u16string parent = tree->currentGuid();
    if (parent.empty()) parent = map->doc.central().guid;
    std::vector<std::u16string> pasted;
    // After a paste, the first pasted topic becomes current.
    if (FAILED(model_.paste(*map, parent, &pasted))) showError(tr("The topics cannot be pasted here."));
    else if (!pasted.empty()) tree->setCurrentGuid(pasted.front());
}

// ---- files -----------------------------------------------------------------------------------

void MmMainWindow::newMap() { model_.addMap(true); }

void MmMainWindow::openFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        std::string error;
        // Paths are made absolute before the model opens them.
        const auto map = model_.openMap(QFileInfo(path).absoluteFilePath().toStdString(), false, error);
        // A map that was read incompletely still opens, and the status bar says why it is
        // read-only.
        if (!map)
            showError(QString::fromStdString(error));
        else if (!map->doc.incomplete.empty())
            statusBar()->showMessage(QString::fromStdString(MmModel::readOnlyReason(*map)));
    }
    // If no map is open afterwards and the program is not embedded, a new map is added.
    if (model_.maps().empty() && !program_.embedded()) model_.addMap(true);
}

void MmMainWindow::openMap()
{
    ui::FileDialogRequest request{tr("Open Map"), QDir::homePath(), QString(), {kMapFilter, tr("All files (*)")}, 0};
    if (!ui::fileDialogs().getOpenFileName(this, request)) return;
    openFiles({request.fileName});
}

bool MmMainWindow::saveMap(MapState& map, bool askName)
{
    properties_->commitNotes();
    std::string error;
    HRESULT hr = S_OK;
    // A new map, an explicit Save As or a read-only map goes through the file dialog; any other
    // map is saved to its own path.
    if (askName || map.path.empty() || map.readOnly) {
        const QString proposed = map.path.empty() ? qtext(MmModel::name(map)) + QStringLiteral(".mmap")
                                                  : QString::fromStdString(map.path);
        ui::FileDialogRequest request{tr("Save Map As"), QDir::homePath(), proposed, {kMapFilter}, 0};
        if (!ui::fileDialogs().getSaveFileName(this, request)) return false;
        QString path = request.fileName;
        // A name typed without a suffix gets .mmap, so "plan" is saved as "plan.mmap".
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".mmap");
        hr = model_.saveMapAs(map, path.toStdString(), error);
    } else {
        hr = model_.saveMap(map, error);
    }
    if (FAILED(hr)) {
        showError(error.empty() ? tr("The map cannot be saved.") : QString::fromStdString(error));
        return false;
    }
    statusBar()->showMessage(tr("Saved %1").arg(QString::fromStdString(map.path)), 5000);
    return true;
}

bool MmMainWindow::askToSave(MapState& map)
{
    // A map that is unmodified or already closed needs no question.
    if (!map.modified || map.closed) return true;
    const auto answer = ui::messageBoxes().show(
        this, tr("Save the changes to %1?").arg(qtext(MmModel::name(map))), windowTitle(), ui::MessageIcon::Question,
        ui::MessageButtons::YesNoCancel);
    if (answer == ui::MessageAnswer::Cancel) return false;
    // Cancel stops the close, and No lets it go on without saving. Yes lets it go on only if the
    // save succeeds, and the user may still cancel that save's file dialog.
    return answer == ui::MessageAnswer::No || saveMap(map, false);
}

bool MmMainWindow::closeMap(MapState& map)
{
    if (!askToSave(map)) return false;
    // The panel lets go of its topic before the model closes the map.
    properties_->showTopic(nullptr, {});
    model_.closeMap(map);
    return true;
}

void MmMainWindow::editSummary()
{
    auto map = currentMap();
    if (!map) return;
    // Shown without a loop of its own: a client may quit the program while it is open.
    auto* dialog = new MapSummaryDialog(map, qtext(MmModel::name(*map)), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, and WA_DeleteOnClose frees it when
    // it closes. Its shared pointer keeps the map's state alive in the meantime.
    dialog->open();
}

void MmMainWindow::about()
{
    ui::messageBoxes().show(this,
                            tr("MindManager %1 stand-in\n\nA map editor that serves its maps to other programs "
                               "through automation and loads their add-ins.")
                                .arg(program_.version()),
                            tr("About"), ui::MessageIcon::Information, ui::MessageButtons::Ok);
}

void MmMainWindow::showEvent(QShowEvent* event)
{
    // The tool bar is refreshed once the window is shown, because refreshToolBar does nothing
    // while it is hidden.
    QMainWindow::showEvent(event);
    refreshToolBar();
}

void MmMainWindow::closeEvent(QCloseEvent* event)
{
    // Once the program has finished, the window closes without asking anything.
    if (program_.finished()) {
        event->accept();
        return;
    }
    properties_->commitNotes();
    // A copy: saving may change the list.
    const std::vector<std::shared_ptr<MapState>> maps = model_.maps();
    for (const auto& map : maps)
        if (!askToSave(*map)) {
            event->ignore();
            return;
        }
    // closing_ stops the idle timer's refreshes from asking the add-ins for state while the
    // program shuts down.
    closing_ = true;
    event->accept();
    program_.shutDown();
}

} // namespace bn::standins::mm
