/*
 * Exposes a map's selection as a list counted from 1 and passes select, clear, cut, copy and paste
 * requests on to MmModel. The stored selection can name topics that have since gone, so every read
 * filters it through live() first. A closed map answers E_UNEXPECTED before any of this.
 */
#include "standins/mindmanager/CMmSelection.h"

#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

std::vector<std::u16string> CMmSelection::live() const
{
    std::vector<std::u16string> guids;
    // The stored order is kept, so index 1 is the first selected topic that is still present.
    for (const auto& guid : map_->selection)
        if (map_->topic(guid)) guids.push_back(guid);
    return guids;
}

HRESULT CMmSelection::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    *count = LONG(live().size());
    return S_OK;
}

HRESULT CMmSelection::get_Item(LONG index, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    const auto guids = live();
    if (index < 1 || size_t(index) > guids.size()) return E_INVALIDARG;
    return model_->topicObject(*map_, guids[size_t(index - 1)], topic);
}

HRESULT CMmSelection::RemoveAll()
{
    if (map_->closed) return E_UNEXPECTED;
    model_->clearSelection(*map_);
    return S_OK;
}

HRESULT CMmSelection::Add(IDispatch* topic)
{
    if (!topic) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    std::u16string guid;
    const HRESULT hr = model_->guidOf(*map_, topic, guid);
    // Passes true, where a topic's own Select passes false.
    return FAILED(hr) ? hr : model_->select(*map_, guid, true);
}

HRESULT CMmSelection::Cut()
{
    if (map_->closed) return E_UNEXPECTED;
    return model_->cut(*map_, live());
}

HRESULT CMmSelection::Copy()
{
    if (map_->closed) return E_UNEXPECTED;
    return model_->copy(*map_, live());
}

// The option (clients pass 0) is taken as it comes.
HRESULT CMmSelection::Paste(VARIANT)
{
    if (map_->closed) return E_UNEXPECTED;
    const auto guids = live();
    // With no live selection the target GUID is the central topic's; otherwise it is the first
    // live selected topic.
    return model_->paste(*map_, guids.empty() ? map_->doc.central().guid : guids.front());
}

} // namespace bn::standins::mm
