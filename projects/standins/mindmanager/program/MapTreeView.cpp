/*
 * Mirrors a map's topic tree as tree items, one per topic, kept by GUID in items_. The user's
 * renames, expansions, selections and drags go to the model; the tree never changes its items for
 * them itself. The model's changes reach the tree in two ways: markStale sets a flag that makes
 * the next flush rebuild the whole tree, and refreshTopic collects GUIDs that a queued flush
 * redraws row by row. itemOf flushes before each lookup, so callers see the tree as the model now
 * has it. While the tree is being filled from the model, filling_ keeps its own signals from going
 * back to the model as edits.
 */
#include "standins/mindmanager/program/MapTreeView.h"

#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/program/QtText.h"
#include "standins/mindmanager/program/TopicRowDelegate.h"

#include <QDropEvent>
#include <algorithm>
#include <QHeaderView>

namespace bn::standins::mm {

namespace {

// Each item carries its topic's GUID under this role, and guidOf reads it back; items_ maps the
// other way.
constexpr int kGuidRole = Qt::UserRole + 1;

// Shows the topic's caption in its row: line breaks as blanks, a long one cut. A cut caption is
// not edited in the row, which would put the part shown in place of the whole.
void showCaption(QTreeWidgetItem* item, const MapTopic& topic)
{
    // A CR is dropped and an LF becomes a blank, so a caption with CR LF line ends shows one blank
    // per break.
    QString text = shownText(topic.text);
    text.replace(u'\n', u' ');
    text.remove(u'\r');
    item->setText(0, text);
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsEditable, !cutWhenShown(topic.text));
    item->setFlags(flags);
}

} // namespace

MapTreeView::MapTreeView(MmModel& model, std::shared_ptr<MapState> map, QWidget* parent)
    : QTreeWidget(parent), model_(model), map_(std::move(map))
{
    setObjectName(QStringLiteral("MapTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only with the platform's edit key or with a click on a row that is already
    // selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Rows can be dragged only within this tree, and dropEvent hands each move to the model
    // instead of letting Qt move the items.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setUniformRowHeights(true);
    TopicRowDelegate::install(this);
    header()->setStretchLastSection(true);
    // All of these signals also fire while the tree is filled from the model. The handlers return
    // at once when filling_ is set.
    connect(this, &QTreeWidget::itemChanged, this, &MapTreeView::onItemChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { onExpansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { onExpansion(item, false); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &MapTreeView::onSelection);
    // rebuild clears stale_, so a new tree starts in step with the model.
    rebuild();
}

QTreeWidgetItem* MapTreeView::addItem(QTreeWidgetItem* parent, const MapTopic& topic)
{
    // A null parent makes a top-level item; rebuild passes null only for the central topic.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, kGuidRole, qtext(topic.guid));
    items_[topic.guid] = item;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    if (parent) flags |= Qt::ItemIsDragEnabled; // the central topic stays where it is
    item->setFlags(flags);
    // showCaption may take ItemIsEditable off again when the caption is cut.
    showCaption(item, topic);
    if (!parent) {
        QFont bold = font();
        bold.setBold(true);
        item->setFont(0, bold);
    }
    return item;
}

void MapTreeView::markStale()
{
    stale_ = true;
}

// A rebuild covers every pending caption change, so the collected GUIDs are shown one by one only
// when no rebuild is due.
void MapTreeView::flush()
{
    if (stale_)
        rebuild();
    else if (!changed_.empty())
        showChanged();
}

void MapTreeView::showEvent(QShowEvent* event)
{
    // A tree marked stale while it was hidden is brought up to date before it first appears.
    flush();
    QTreeWidget::showEvent(event);
}

void MapTreeView::rebuild()
{
    // Pending caption changes are dropped together with the stale flag, because reading every
    // topic again shows them.
    stale_ = false;
    changed_.clear();
    // The current GUID is read before clear() destroys the items, so that topic can be made
    // current again afterwards.
    const std::u16string current = currentGuid();
    // filling_ keeps clear(), addItem and setExpanded from being taken as the user's edits,
    // expansions or selection.
    filling_ = true;
    clear();
    items_.clear();
    if (!map_->closed) {
        // Depth first without recursion: a map may be a thousand levels deep.
        std::vector<std::pair<QTreeWidgetItem*, const MapTopic*>> pending{{nullptr, &map_->doc.central()}};
        std::vector<std::pair<QTreeWidgetItem*, bool>> expansion;
        while (!pending.empty()) {
            const auto [parent, topic] = pending.back();
            pending.pop_back();
            QTreeWidgetItem* item = addItem(parent, *topic);
            if (!topic->children().empty()) expansion.emplace_back(item, !topic->collapsed);
            // Children are pushed last to first, so the first child is popped next and the rows
            // come out in document order.
            for (auto it = topic->children().rbegin(); it != topic->children().rend(); ++it)
                pending.emplace_back(item, it->get());
        }
        // Only topics with children were noted, so the collapsed flag of a topic without children
        // is never applied to its row.
        for (auto [item, expanded] : expansion) item->setExpanded(expanded);
    }
    filling_ = false;
    // If the old current topic is still there, it alone becomes current and selected; otherwise
    // the map's own selection is shown. itemOf flushes here, but stale_ and changed_ were already
    // cleared above, so nothing is redone.
    if (!current.empty() && itemOf(current))
        setCurrentGuid(current);
    else
        showSelection();
}

void MapTreeView::refreshTopic(const std::u16string& guid)
{
    if (stale_) return; // the rebuild to come shows it
    changed_.insert(guid);
    // Only the first change of a burst queues a flush. Later GUIDs just join changed_, so a
    // hundred renames made before the loop turns cost one pass.
    if (changeQueued_) return;
    changeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before the flush, so a change that arrives during it queues a
            // new pass.
            changeQueued_ = false;
            flush();
        },
        Qt::QueuedConnection);
}

void MapTreeView::showChanged()
{
    // changed_ is moved out and emptied before the loop, so a GUID added while the rows are
    // updated waits for the next pass and does not alter the set being walked.
    const std::unordered_set<std::u16string> changed = std::move(changed_);
    changed_.clear();
    filling_ = true;
    for (const std::u16string& guid : changed) {
        const auto it = items_.find(guid);
        const MapTopic* topic = map_->topic(guid);
        // A GUID whose row or topic is gone, for example a topic deleted before the pass, is
        // skipped; changes of structure come through a rebuild.
        if (it == items_.end() || !topic) continue;
        QTreeWidgetItem* item = it->second;
        showCaption(item, *topic);
        // A row's expansion is changed only where it disagrees with its topic, and only for topics
        // that have children.
        if (!topic->children().empty() && item->isExpanded() == topic->collapsed) item->setExpanded(!topic->collapsed);
    }
    filling_ = false;
}

void MapTreeView::showSelection()
{
    if (filling_ || stale_) return; // the tree itself is telling the model its selection, or is redone soon
    filling_ = true;
    clearSelection();
    QTreeWidgetItem* first = nullptr;
    // Each selected topic that has a row is selected. The first one becomes current without
    // touching the selection and is scrolled into view.
    for (const std::u16string& guid : map_->selection)
        if (QTreeWidgetItem* item = itemOf(guid)) {
            item->setSelected(true);
            if (!first) first = item;
        }
    if (first) {
        setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(first);
    } else if (!currentItem() && topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    filling_ = false;
}

QTreeWidgetItem* MapTreeView::itemOf(const std::u16string& guid)
{
    // The flush comes first, so on a stale tree a topic added since the last rebuild is still
    // found.
    flush();
    const auto it = items_.find(guid);
    return it == items_.end() ? nullptr : it->second;
}

std::u16string MapTreeView::guidOf(const QTreeWidgetItem* item)
{
    // A null item gives an empty GUID, which the callers take to mean no topic.
    return item ? utext(item->data(0, kGuidRole).toString()) : std::u16string();
}

std::u16string MapTreeView::currentGuid() const { return guidOf(currentItem()); }

std::vector<std::u16string> MapTreeView::selectedGuids() const
{
    std::vector<std::u16string> guids;
    // In tree order, so parents come before what is below them.
    for (QTreeWidgetItemIterator it(const_cast<MapTreeView*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        guids.push_back(guidOf(*it));
    // With nothing selected, the current topic is used as the selection, so commands still have a
    // topic to act on.
    if (guids.empty() && currentItem()) guids.push_back(currentGuid());
    return guids;
}

void MapTreeView::setCurrentGuid(const std::u16string& guid)
{
    flush();
    if (QTreeWidgetItem* item = itemOf(guid)) {
        // Whatever keys are held by the command that got here: the topic alone is selected.
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item);
    }
}

void MapTreeView::onItemChanged(QTreeWidgetItem* item, int column)
{
    // Only edits of the caption column go to the model; changes made while filling are the tree's
    // own.
    if (filling_ || column != 0) return;
    const std::u16string guid = guidOf(item);
    const MapTopic* topic = map_->topic(guid);
    if (!topic) return;
    const std::u16string text = utext(item->text(0));
    // An unchanged text is not sent, for example an edit that was opened and confirmed as it was.
    if (text == topic->text) return;
    // On failure the row is drawn again from the model's text, which undoes the typing, and the
    // window is told why.
    if (FAILED(model_.renameTopic(*map_, guid, text))) {
        refreshTopic(guid);
        emit editFailed(tr("The topic cannot be renamed."));
    }
}

void MapTreeView::onExpansion(QTreeWidgetItem* item, bool expanded)
{
    if (filling_) return;
    const std::u16string guid = guidOf(item);
    const MapTopic* topic = map_->topic(guid);
    // A row that already agrees with the model's flag sends nothing.
    if (!topic || topic->collapsed == !expanded) return;
    model_.changeTopic(*map_, guid, [expanded](MapTopic& t) {
        t.collapsed = !expanded;
        return S_OK;
    });
}

void MapTreeView::onSelection()
{
    if (filling_) return;
    // The map's selection follows the user's, so clients see what the user picked.
    const std::vector<std::u16string> guids = selectedGuids();
    // filling_ stays set while the model's selection is rebuilt, so a showSelection caused by the
    // model's events returns at once instead of resetting the tree midway.
    filling_ = true;
    model_.clearSelection(*map_);
    for (const std::u16string& guid : guids) model_.select(*map_, guid, true);
    filling_ = false;
}

void MapTreeView::startDrag(Qt::DropActions actions)
{
    // One topic moves at a time: the one under the cursor when the drag began.
    if (!currentItem() || !currentItem()->parent()) return;
    // Any copy action is removed from the drag, so a drop can only ask for a move.
    QTreeWidget::startDrag(actions & Qt::MoveAction);
}

void MapTreeView::dropEvent(QDropEvent* event)
{
    // The model moves the topic and says so; Qt must not move the rows itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // A drop from elsewhere, with no movable current topic, or off the rows ends here; it has
    // already been accepted with no action, so Qt does nothing either.
    if (event->source() != this || !dragged || !dragged->parent() || !target) return;

    QTreeWidgetItem* parent = target;
    // The index stays -1 for a drop onto a row; above or below a row it becomes a position among
    // that row's siblings.
    long index = -1;
    switch (dropIndicatorPosition()) {
    case AboveItem:
    case BelowItem:
        parent = target->parent();
        if (!parent) return; // beside the central topic there is nothing
        // For example, a drop below a topic's third child gives index 3, just after it, and a drop
        // above that child gives index 2.
        index = parent->indexOfChild(target) + (dropIndicatorPosition() == BelowItem ? 1 : 0);
        break;
    case OnItem:
        break;
    case OnViewport:
        return;
    }
    for (const QTreeWidgetItem* up = parent; up; up = up->parent())
        if (up == dragged) return; // not below itself

    const std::u16string guid = guidOf(dragged);
    // setCurrentGuid flushes first, so the moved topic is found at its new place.
    if (FAILED(model_.moveTopic(*map_, guid, guidOf(parent), index)))
        emit editFailed(tr("The topic cannot be moved there."));
    else
        setCurrentGuid(guid);
}

} // namespace bn::standins::mm
