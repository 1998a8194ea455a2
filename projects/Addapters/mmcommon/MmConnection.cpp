/*
 * Joins an event sink to a source through COM connection points: it asks the source for
 * IConnectionPointContainer, finds the point for the event IID, then calls Advise or Unadvise.
 * Advising returns the first failing HRESULT, while unadvising ignores every failure.
 */
#include "Addapters/mmcommon/MmConnection.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"

using bn::com::CComPtr;

HRESULT AdviseMmEvents(IUnknown* source, REFIID events, IUnknown* sink, DWORD* cookie)
{
    if (!source) return E_POINTER;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr)) return hr;
    CComPtr<IConnectionPoint> point;
    if (FAILED(hr = container->FindConnectionPoint(events, &point))) return hr;
    // UnadviseMmEvents needs this cookie, with the same source and event IID.
    return point->Advise(sink, cookie);
}

void UnadviseMmEvents(IUnknown* source, REFIID events, DWORD cookie)
{
    CComPtr<IConnectionPointContainer> container;
    CComPtr<IConnectionPoint> point;
    if (source && SUCCEEDED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
        SUCCEEDED(container->FindConnectionPoint(events, &point)))
        point->Unadvise(cookie);
}
