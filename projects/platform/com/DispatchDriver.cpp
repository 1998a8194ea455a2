#include "platform/com/DispatchDriver.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/Guid.h"

#include <algorithm>
#include <vector>

namespace bn::com
{

namespace
{

// The arguments are borrowed: Invoke never takes ownership of [in] values, so shallow copies in
// reverse order are all the call needs.
HRESULT call(IDispatch* object, DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result, bool put)
{
    if (!object) return E_POINTER;
    std::vector<VARIANT> reversed(args.begin(), args.end());
    std::reverse(reversed.begin(), reversed.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), put ? &named : nullptr, UINT(reversed.size()), put ? 1u : 0u};
    EXCEPINFO excep{};
    HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &excep, nullptr);
    if (hr == DISP_E_EXCEPTION) {
        // The member said why it failed: that becomes the thread's error object, and the caller
        // gets the failure code the member raised.
        if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        if (excep.bstrDescription || excep.bstrSource)
            setErrorInfo(std::u16string_view(excep.bstrSource ? excep.bstrSource : u""),
                         std::u16string_view(excep.bstrDescription ? excep.bstrDescription : u""));
        if (FAILED(excep.scode)) hr = excep.scode;
    }
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    return hr;
}

} // namespace

CComVariant missing()
{
    return CComVariant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR);
}

HRESULT getProperty(IDispatch* object, DISPID id, VARIANT* result, std::initializer_list<VARIANT> args)
{
    return call(object, id, DISPATCH_PROPERTYGET, args, result, false);
}

HRESULT putProperty(IDispatch* object, DISPID id, const VARIANT& value)
{
    return call(object, id, DISPATCH_PROPERTYPUT, {value}, nullptr, true);
}

HRESULT invoke(IDispatch* object, DISPID id, std::initializer_list<VARIANT> args, VARIANT* result)
{
    return call(object, id, DISPATCH_METHOD, args, result, false);
}

HRESULT getObject(IDispatch* object, DISPID id, IDispatch** result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    CComVariant value;
    HRESULT hr = getProperty(object, id, &value);
    if (FAILED(hr)) return hr;
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) || !value.punkVal) return E_NOINTERFACE;
    return value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

} // namespace bn::com
