// The tree of one map in its tab: a row per topic, the central topic on top. Edits made here go
// through the model, so they fire the events a client's change would; the tree is read again from
// the model when the model says it changed.
#pragma once
#include <QTreeWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bn::standins::mm {

class MapState;
class MapTopic;
class MmModel;

class MapTreeView final : public QTreeWidget {
    Q_OBJECT

public:
    MapTreeView(MmModel& model, std::shared_ptr<MapState> map, QWidget* parent = nullptr);

    const std::shared_ptr<MapState>& map() const { return map_; }
    // Reads the whole tree again, keeping the current topic where it still is.
    void rebuild();
    // The model's tree changed: read it again once it is shown or about to be painted (the window
    // flushes it before it paints a burst of changes) or asked for a topic, so a client adding
    // thousands of topics is not slowed down by a rebuild per topic.
    void markStale();
    // Reads the tree again when it is stale, and shows the captions changed meanwhile.
    void flush();
    // One topic's caption changed: shown once the event loop turns (a client changes topics in
    // bursts, and a row changed costs more than the call), or sooner when the tree is flushed.
    void refreshTopic(const std::u16string& guid);
    // Shows the map's selection (a client's Select or Selection.Add).
    void showSelection();

    QTreeWidgetItem* itemOf(const std::u16string& guid);
    static std::u16string guidOf(const QTreeWidgetItem* item);
    std::u16string currentGuid() const;
    std::vector<std::u16string> selectedGuids() const;
    void setCurrentGuid(const std::u16string& guid);

signals:
    // A model call of the tree failed: the text says which and why.
    void editFailed(const QString& text);

protected:
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const MapTopic& topic);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onExpansion(QTreeWidgetItem* item, bool expanded);
    void onSelection();
    void showChanged();

    MmModel& model_;
    std::shared_ptr<MapState> map_;
    std::unordered_map<std::u16string, QTreeWidgetItem*> items_; // by GUID
    bool filling_ = false; // the tree is being set from the model: its signals are not edits
    bool stale_ = false;
    std::unordered_set<std::u16string> changed_; // topics whose rows are not shown as they are yet
    bool changeQueued_ = false;
};

} // namespace bn::standins::mm
