// The add-ins' event sinks and the fan-out of topic and file events to the connected adapter and
// the sinks.
#include "Brennic/core/CApplication.h"

#include "Brennic/core/CTaskTree.h"
#include "platform/com/Bstr.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/win/Rand.h"

#include <new>

using bn::com::CComPtr;

HRESULT CApplication::AddEventHandler(IBNEvents* pEvents, ULONG* pdwCookie)
{
    if (!pdwCookie || !pEvents) return E_POINTER;
    if (m_eventSinks.size() > size_t(BN_RAND_MAX)) return E_FAIL; // every cookie is taken
    // Cookies come from rand(), so two sinks may draw the same one: draw again until it is free, so
    // that one add-in's sink never replaces another's.
    DWORD cookie = 0;
    do
        cookie = DWORD(bn::win::rand());
    while (m_eventSinks.count(cookie) != 0);
    m_eventSinks.emplace(cookie, pEvents);
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT CApplication::RemoveEventHandler(ULONG dwCookie)
{
    auto it = m_eventSinks.find(dwCookie);
    if (it == m_eventSinks.end()) return S_OK;
    // Released after it left the map: its release may call back into the host.
    CComPtr<IBNEvents> sink = std::move(it->second);
    m_eventSinks.erase(it);
    return S_OK;
}

template <class Call> void CApplication::ForEachSink(Call call)
{
    auto it = m_eventSinks.begin();
    while (it != m_eventSinks.end()) {
        const DWORD cookie = it->first;
        CComPtr<IBNEvents> sink = it->second; // alive through its call, even when removed meanwhile
        call(sink.p);
        it = m_eventSinks.upper_bound(cookie);
    }
}

void CApplication::FireTaskEvent(LONG taskID, HRESULT (IBNAdapter::*toAdapter)(LONG),
                                 HRESULT (IBNEvents::*toSinks)(LONG))
{
    CComPtr<IDocumentData> keep(Self());
    if (CComPtr<IBNAdapter> adapter = m_pConnectedAdapter; adapter && toAdapter)
        if (bn::com::rpc::isPeerGone(CallAdapterTelling([&] { return (adapter->*toAdapter)(taskID); })))
            PostHostGone();
    ForEachSink([taskID, toSinks](IBNEvents* sink) { (sink->*toSinks)(taskID); });
}

void CApplication::FireFileEvent(std::u16string_view fileName, HRESULT (IBNEvents::*toSinks)(BSTR))
{
    CComPtr<IDocumentData> keep(Self());
    ForEachSink([fileName, toSinks](IBNEvents* sink) {
        bn::com::CComBSTR name(fileName);
        if (!name) throw std::bad_alloc();
        (sink->*toSinks)(name);
    });
}

void CApplication::FireTaskNew(LONG taskID)
{
    FireTaskEvent(taskID, &IBNAdapter::TaskNew, &IBNEvents::OnTaskNew);
}

void CApplication::FireTaskMove(LONG taskID)
{
    FireTaskEvent(taskID, &IBNAdapter::TaskMove, &IBNEvents::OnTaskMove);
}

void CApplication::FireTaskDelete(LONG taskID)
{
    FireTaskEvent(taskID, &IBNAdapter::TaskDelete, &IBNEvents::OnTaskDelete);
}

void CApplication::FireTaskUpdate(LONG taskID)
{
    CComPtr<IDocumentData> keep(Self());
    FireTaskEvent(taskID, &IBNAdapter::TaskUpdate, &IBNEvents::OnTaskUpdate);
    // Everyone has seen what changed since the last update: start collecting afresh.
    if (CComPtr<CTaskTree> tree = TaskTree()) {
        CComPtr<ITask> task;
        if (SUCCEEDED(tree->GetTask(taskID, &task)) && task) task->put_ModifyMask(0);
    }
}

void CApplication::FireBeginTaskEdit(LONG taskID)
{
    FireTaskEvent(taskID, nullptr, &IBNEvents::OnBeginTaskEdit);
}

void CApplication::FireFileOpen(std::u16string_view fileName)
{
    FireFileEvent(fileName, &IBNEvents::OnFileOpen);
}

void CApplication::FireFileClose(std::u16string_view fileName)
{
    FireFileEvent(fileName, &IBNEvents::OnFileClose);
}
