// The MindManager 5 adapter as the shared suites see it: MindManager 5's interfaces, the component,
// its ids and texts, and an event object as MindManager 5 hands one to the adapter.
#pragma once
#include "Addapters/mm5/MindManagerAdapter.h"
#include "platform/com/ComPtr.h"

namespace bn::test
{

// The version's interfaces come from the adapter's traits.
struct Mm5Version : Mm5Traits {
    using Traits = Mm5Traits;
    using Adapter = MindManagerAdapter;
    using Record = BNTaskPropertiesT<Mm5Traits>;

    static constexpr const char16_t* progId = u"BNMMAdapter.BNMMx5Adapter.1";
    static constexpr const char16_t* versionIndependentProgId = u"BNMMAdapter.BNMMx5Adapter";
    static constexpr const char16_t* otherHostId = u"MindManager.Application.6";
    static constexpr const char* component = "BNMMAdapter";
    static constexpr const char* otherComponent = "BNMM6Adapter";
    static constexpr const char16_t* clsid = u"{5AEA489C-D688-4496-A338-12ED35A51E4C}";
    static constexpr const char16_t* libId = u"{85934421-9B32-402F-BD2B-CF7E4655439B}";
    static constexpr const char16_t* className = u"BNMMx5Adapter Class";
    static constexpr const char16_t* appIdName = u"BNMMAdapter";
    static constexpr const char16_t* libraryName = u"BNMMAdapter 1.0 Type Library";
    static constexpr const char* name = "BNMMAdapter";
    static constexpr const char* description = "MindManagerX5 document adapter";
    static constexpr const char* docType = "MindManagerX5 map";
    static constexpr const char* filter = "MindManagerX5 map (*.mmap)";
    static constexpr const char* launchFailed = "Failed to launch MindManagerX5";

    // What MindManager 5 hands a topic sink: the topic itself, a map object of kind 1.
    static bn::com::CComPtr<IDispatch> EventObject(IDispatch*, IDispatch* topic)
    {
        return bn::com::CComPtr<IDispatch>(topic);
    }
};

} // namespace bn::test
