#include "platform/com/DispatchDriver.h"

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
    return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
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
