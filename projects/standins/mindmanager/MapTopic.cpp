/*
 * Keeps a topic's place in a tree of topics: each topic owns its children through unique_ptr and
 * points back to its parent, which insertChild and takeChild keep in step. Index, depth and height
 * are worked out by walking that tree at each call, and copy builds a deep copy of a topic and all
 * its children.
 */
#include "standins/mindmanager/MapTopic.h"

#include <algorithm>

namespace bn::standins::mm {

MapTopic* MapTopic::insertChild(size_t index, std::unique_ptr<MapTopic> child)
{
    child->parent_ = this;
    // An index past the end appends, so inserting at 7 among 3 children puts the child fourth.
    index = std::min(index, children_.size());
    return children_.insert(children_.begin() + long(index), std::move(child))->get();
}

std::unique_ptr<MapTopic> MapTopic::takeChild(const MapTopic* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    // A topic that is not a child of this one is left where it is, and nullptr is answered.
    if (it == children_.end()) return nullptr;
    std::unique_ptr<MapTopic> taken = std::move(*it);
    children_.erase(it);
    taken->parent_ = nullptr;
    return taken;
}

long MapTopic::index() const
{
    // A root answers -1.
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return long(i);
    return -1;
}

int MapTopic::depth() const
{
    int d = 0;
    for (const MapTopic* p = parent_; p; p = p->parent_) ++d;
    return d;
}

// Uses its own stack instead of recursion; a leaf gives 0, and a child with a child of its own
// gives 2.
int MapTopic::height() const
{
    int highest = 0;
    std::vector<std::pair<const MapTopic*, int>> pending{{this, 0}};
    while (!pending.empty()) {
        const auto [t, level] = pending.back();
        pending.pop_back();
        highest = std::max(highest, level);
        for (const auto& child : t->children_) pending.emplace_back(child.get(), level + 1);
    }
    return highest;
}

MapAttributeGroup* MapTopic::group(std::u16string_view name, bool create)
{
    for (MapAttributeGroup& g : attributes)
        if (g.name == name) return &g;
    if (!create) return nullptr;
    attributes.push_back(MapAttributeGroup{std::u16string(name), {}});
    return &attributes.back();
}

std::unique_ptr<MapTopic> MapTopic::copy(const std::function<std::u16string()>& newGuid) const
{
    auto c = std::make_unique<MapTopic>();
    // A null newGuid keeps each GUID; otherwise every copied topic, children included, gets a
    // fresh one.
    c->guid = newGuid ? newGuid() : guid;
    c->text = text;
    c->notesRtf = notesRtf;
    c->notesXhtml = notesXhtml;
    c->notesAsRead = notesAsRead;
    c->notesXml = notesXml;
    c->notePictures = notePictures;
    c->task = task;
    c->font = font;
    c->fill = fill;
    c->textColor = textColor;
    c->hyperlink = hyperlink;
    c->attachments = attachments;
    // The copies' attachments take new ids, so they differ from the source's.
    for (MapAttachment& a : c->attachments) a.id = MapAttachment::nextId();
    c->attributes = attributes;
    c->form = form;
    c->collapsed = collapsed;
    c->label = label;
    for (const auto& child : children_) c->insertChild(c->children_.size(), child->copy(newGuid));
    return c;
}

} // namespace bn::standins::mm
