// The editor's main window: a tab per open map with its tree, the properties panel beside it, the
// menus File (with Send to), Edit, Add-ins and Help, and the tool bar that add-ins put buttons on
// (command bar 3). It reads the model and edits it through the model's calls only.
#pragma once
#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace bn::standins::mm {

class BurstRepaint;
class CMmCommand;
class MapState;
class MapTreeView;
class MmModel;
class MmProgram;
class TopicPropertiesPanel;

class MmMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MmMainWindow(MmProgram& program);
    ~MmMainWindow() override;

    // Notices from the model (through the program). The widgets follow each at once (a topic's row,
    // and the tabs and the title after a topic's change, once the event loop turns); the window is
    // painted once a burst of them is over (BurstRepaint).
    void syncTabs();
    void showActive(MapState* map);
    void mapChanged(MapState& map);
    void treeChanged(MapState& map);
    void topicChanged(MapState& map, const std::u16string& guid);
    void selectionChanged(MapState& map);
    // The add-ins' commands or buttons may have changed.
    void commandsChanged();
    void addInFailed(const QString& text);

    void openFiles(const QStringList& paths);
    MapTreeView* currentTree() const;
    MapTreeView* treeOf(const MapState& map) const;
    TopicPropertiesPanel* properties() const { return properties_; }
    QTabWidget* tabs() const { return tabs_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* menu(const QString& objectName) const;
    // Whether the window's painting is held for a burst of changes still under way.
    bool repaintHeld() const;

    // The edit commands, as the menu runs them.
    void insertTopic(bool subtopic);
    void deleteTopics();
    void cutTopics();
    void copyTopics();
    void pasteTopics();
    // File commands; false when the user cancelled or the map could not be saved.
    bool saveMap(MapState& map, bool askName);
    bool closeMap(MapState& map);
    // Shows the current map's summary for editing.
    void editSummary();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void fillCommandMenu(QMenu* menu, long placement);
    void fillHelpMenu(QMenu* menu);
    void refreshToolBar();
    void refreshTitle();
    void onCurrentTab(int index);
    void onCurrentTopic();
    void newMap();
    void openMap();
    void about();
    void showError(const QString& text);
    // Asks whether to save a modified map: false when the user cancelled.
    bool askToSave(MapState& map);
    std::shared_ptr<MapState> currentMap() const;
    QAction* commandAction(CMmCommand* command, QObject* parent);

    MmProgram& program_;
    MmModel& model_;
    QTabWidget* tabs_ = nullptr;
    TopicPropertiesPanel* properties_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* loadedAddIns_ = nullptr; // Help > Loaded Add-ins
    std::vector<QAction*> standardButtons_;
    std::vector<CMmCommand*> toolBarCommands_; // what the add-ins' part of the tool bar shows
    std::vector<QString> addInFailures_;
    QTimer idle_; // asks the add-ins' commands for their state, as menus and buttons show
    BurstRepaint* repaint_ = nullptr;
    bool syncing_ = false;
    bool closing_ = false;
    bool tabsQueued_ = false; // the tabs and the title are set again when the event loop turns
};

} // namespace bn::standins::mm
