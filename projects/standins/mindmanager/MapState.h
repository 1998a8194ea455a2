// An open map as the automation objects share it: the map, where it is saved, and whether it is
// modified, visible or closed. Objects that stand for a topic keep the map and the topic's GUID and
// look the topic up at each call, so a deleted topic or a closed map fails their calls
// (E_UNEXPECTED) instead of reaching freed memory.
#pragma once
#include "standins/mindmanager/MapDocument.h"

#include <functional>
#include <string>
#include <vector>

struct IDispatch;

namespace bn::standins::mm {

class MapState {
public:
    MapDocument doc;
    std::string path;     // empty while the map is untitled
    std::u16string title; // the name of an untitled map ("Map1")
    bool modified = false;
    bool visible = true;
    bool readOnly = false; // opened read-only: Save refuses, SaveAs writes elsewhere
    bool closed = false;
    std::vector<std::u16string> selection; // GUIDs, in the order they were selected
    // The map's document object while a client holds it (one object per map, so clients can compare
    // documents); not counted, cleared when the object goes.
    IDispatch* documentObject = nullptr;

    // Told before and after each change of a topic's property (the events (4,1) and (4,2)).
    std::function<void(MapTopic&)> beforeChange, afterChange;
    // Told after a summary text changed.
    std::function<void()> summaryChanged;

    // Sets one summary text: the map is then modified and its listener told.
    void setSummary(SummaryField field, std::u16string_view text)
    {
        doc.summary[size_t(field)] = text;
        modified = true;
        if (summaryChanged) summaryChanged();
    }

    // The topic, or nullptr when it is gone or the map is closed.
    MapTopic* topic(std::u16string_view guid) const { return closed ? nullptr : doc.find(guid); }

    // Runs `apply` on the topic between the two notices and marks the map modified. E_UNEXPECTED when
    // the topic is gone; `apply` answers an HRESULT and changes nothing when it fails.
    template <class Apply> HRESULT modify(const std::u16string& guid, Apply&& apply)
    {
        MapTopic* t = topic(guid);
        if (!t) return E_UNEXPECTED;
        if (beforeChange) beforeChange(*t);
        t = topic(guid); // a listener may have deleted it
        if (!t) return E_UNEXPECTED;
        const HRESULT hr = apply(*t);
        if (FAILED(hr)) return hr;
        modified = true;
        if (afterChange) afterChange(*t);
        return hr;
    }
};

} // namespace bn::standins::mm
