/*
 * Counts and indexes every topic of a map in depth-first preorder, with the central topic first,
 * and finds a topic by its GUID. Each call first checks that the map is still open. Topic objects
 * come from the model's topicObject, so the finder keeps no topic of its own between calls.
 */
#include "standins/mindmanager/CMmTopicFinder.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

namespace {

// The topic at `index` (from 0) in tree order, the central topic first.
const MapTopic* nth(const MapTopic& top, LONG index)
{
    // A stack walk. Children are pushed in reverse so that the first child is popped next, which
    // gives preorder: for central C with children A (which has child A1) and B, index 0 is C, 1 is
    // A, 2 is A1 and 3 is B.
    std::vector<const MapTopic*> pending{&top};
    while (!pending.empty()) {
        const MapTopic* t = pending.back();
        pending.pop_back();
        if (index-- == 0) return t;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) pending.push_back(it->get());
    }
    return nullptr;
}

size_t treeSize(const MapTopic& top)
{
    size_t n = 0;
    std::vector<const MapTopic*> pending{&top};
    while (!pending.empty()) {
        const MapTopic* t = pending.back();
        pending.pop_back();
        ++n;
        // Order does not matter for a count, so children are pushed as they stand.
        for (const auto& c : t->children()) pending.push_back(c.get());
    }
    return n;
}

} // namespace

HRESULT CMmTopicFinder::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    *count = LONG(treeSize(map_->doc.central()));
    return S_OK;
}

HRESULT CMmTopicFinder::get_Item(LONG index, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    // Items count from 1, so Item(1) is the central topic (nth index 0). An index of 0, a negative
    // index or one past the tree's size gives E_INVALIDARG.
    const MapTopic* t = index >= 1 ? nth(map_->doc.central(), index - 1) : nullptr;
    if (!t) return E_INVALIDARG;
    return model_->topicObject(*map_, t->guid, topic);
}

HRESULT CMmTopicFinder::Find(BSTR guid, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    const auto parsed = com::guidFromString(com::bstrView(guid));
    // A string that does not parse as a GUID is reported like an unknown GUID: S_FALSE and no
    // topic.
    if (!parsed) return S_FALSE;
    if (!map_->doc.find(*parsed)) return S_FALSE;
    // The model is asked with the GUID as guidToString writes it, not as the caller spelled it.
    return model_->topicObject(*map_, com::guidToString(*parsed), topic);
}

} // namespace bn::standins::mm
