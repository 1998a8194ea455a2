#include "Addins/mmaddin/CommandEventSink.h"

#include "platform/com/ConnectionPoints.h"

namespace
{

// The VARIANT_BOOL an argument passed by reference points at; null when it is no such argument.
VARIANT_BOOL* BoolByRef(VARIANT& argument)
{
    if (argument.vt == (VT_BYREF | VT_BOOL)) return argument.pboolVal;
    if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal && argument.pvarVal->vt == VT_BOOL)
        return &argument.pvarVal->boolVal;
    return nullptr;
}

} // namespace

HRESULT CommandEventSink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT CommandEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT CommandEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CommandEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // The editor may drop this sink from inside the handler: hold it for the length of the call.
    AddRef();
    try {
        switch (id) {
        case 1:
            OnClick();
            break;
        case 2:
            // Arguments arrive last first: [1] enabled, [0] checked.
            if (params && params->cArgs == 2 && params->rgvarg) {
                VARIANT_BOOL* enabled = BoolByRef(params->rgvarg[1]);
                VARIANT_BOOL* checked = BoolByRef(params->rgvarg[0]);
                if (enabled && checked) OnUpdate(*enabled, *checked);
            }
            break;
        case 3:
            OnThirdEvent();
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing of the add-in's may unwind into the editor.
    }
    Release();
    return S_OK;
}

HRESULT CommandEventSink::Connect(IMmCommand* command)
{
    if (!command) return E_POINTER;
    Disconnect();
    bn::com::CComPtr<IConnectionPointContainer> container;
    HRESULT hr = command->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container.p));
    if (FAILED(hr)) return hr;
    bn::com::CComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(*kAddInBuild.commandEventsIid, &point);
    if (FAILED(hr)) return hr;
    m_command = command; // before Advise: a sink the point calls at once already knows its command
    hr = point->Advise(static_cast<IDispatch*>(this), &m_cookie);
    if (FAILED(hr)) m_command = nullptr;
    return hr;
}

void CommandEventSink::Disconnect()
{
    if (!m_command) return;
    bn::com::CComPtr<IMmCommand> command = m_command;
    m_command = nullptr;
    bn::com::CComPtr<IConnectionPointContainer> container;
    bn::com::CComPtr<IConnectionPoint> point;
    if (SUCCEEDED(command->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container.p))) &&
        SUCCEEDED(container->FindConnectionPoint(*kAddInBuild.commandEventsIid, &point)))
        point->Unadvise(m_cookie);
    m_cookie = 0;
}
