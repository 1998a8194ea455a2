// The MindManager 6 adapter as the shared suites see it: MindManager 6's interfaces, the component,
// its ids and texts, and an event object as MindManager 6 hands one to the adapter.
#pragma once
#include "Addapters/mm6/MindManagerAdapter.h"
#include "standins/mindmanager/CMm6EventObjects.h"

#include <vector>

namespace bn::test
{

// The version's interfaces come from the adapter's traits.
struct Mm6Version : Mm6Traits {
    using Traits = Mm6Traits;
    using Adapter = MindManagerAdapter;
    using Record = BNTaskPropertiesT<Mm6Traits>;

    static constexpr const char16_t* progId = u"BNMM6Adapter.BNMMx6Adapter.1";
    static constexpr const char16_t* versionIndependentProgId = u"BNMM6Adapter.BNMMx6Adapter";
    static constexpr const char16_t* otherHostId = u"MindManager.Application.5";
    static constexpr const char* component = "BNMM6Adapter";
    static constexpr const char* otherComponent = "BNMMAdapter";
    static constexpr const char16_t* clsid = u"{FDE6B067-82E8-4A7F-81D2-FE5CCF8D38E3}";
    static constexpr const char16_t* libId = u"{7DB75890-E5AA-48F4-B530-CE69A24B2E27}";
    static constexpr const char16_t* className = u"BNMMx6Adapter Class";
    static constexpr const char16_t* appIdName = u"BNMM6Adapter";
    static constexpr const char16_t* libraryName = u"BNMM6Adapter 1.0 Type Library";
    static constexpr const char* name = "BNMM6Adapter";
    static constexpr const char* description = "MindManagerX6 document adapter";
    static constexpr const char* docType = "MindManagerX6 map";
    static constexpr const char* filter = "MindManagerX6 map (*.mmap)";
    static constexpr const char* launchFailed = "Failed to launch MindManagerX6";

    // What MindManager 6 hands a topic sink: an event object naming the map and the topic.
    static bn::com::CComPtr<IDispatch> EventObject(IDispatch* map, IDispatch* topic)
    {
        using bn::com::CComPtr;
        CComPtr<bn::standins::mm::CMm6EventObjects> objects;
        bn::com::createObject(&objects, CComPtr<IDispatch>(map),
                              std::vector<CComPtr<IDispatch>>{CComPtr<IDispatch>(topic)});
        return CComPtr<IDispatch>(static_cast<IMm6EventObjects*>(objects.p));
    }
};

} // namespace bn::test
