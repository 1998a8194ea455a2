// What the two office exports share: starting the office application by its ProgID as a local
// server and showing it, the map's name, and the numbers topics get in an export ("1", "1.2", "1.2.3").
#pragma once
#include "common/DocumentSavedNotShown.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchDriver.h"
#include "typelib/Brennic.h"

#include <string>

namespace bn::common
{

// The application's IDispatch, or null when the ProgID is not registered or its server does not
// start.
inline bn::com::CComPtr<IDispatch> StartLocalServer(const char16_t* progId)
{
    bn::com::CComPtr<IDispatch> application;
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&application.p));
    return application;
}

// Makes the application visible through its plain IDispatch: a failing call made that way brings
// the application's reason along as the calling thread's error object (a call through the early
// bound interface brings only the failure code). S_OK leaves no error object behind (a failure the
// export passed over earlier says nothing about the result); S_FALSE: the document is complete but
// was not shown, and the error object says where it is (kDocumentSavedNotShown).
inline HRESULT ShowApplication(IUnknown* application, DISPID visible)
{
    bn::com::CComPtr<IDispatch> late;
    if (!application) return E_POINTER;
    HRESULT hr = application->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&late.p));
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(late, visible, bn::com::CComVariant(true));
    if (hr == kDocumentSavedNotShown) return S_FALSE;
    if (hr == S_OK) SetErrorInfo(0, nullptr);
    return hr;
}

// The document's name from its properties; empty when it has none.
inline std::u16string MapName(IDocumentData* data)
{
    bn::com::CComPtr<IDocumentProperties> properties;
    bn::com::CComBSTR name;
    if (data && SUCCEEDED(data->get_Properties(&properties)) && properties) properties->get_Name(&name);
    return std::u16string(name.view());
}

// The number of the topic at `index` (from 0) of a list at `level` whose parent is numbered
// `prefix`: "3" at level 0, "1.2.3" below "1.2".
inline std::u16string TopicNumber(const std::u16string& prefix, int level, LONG index)
{
    std::u16string number = prefix;
    if (level > 0) number += u'.';
    for (char c : std::to_string(index + 1))
        number += char16_t(c);
    return number;
}

} // namespace bn::common
