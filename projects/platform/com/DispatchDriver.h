// Late-bound calls by dispatch id, for clients that drive an automation object through IDispatch:
//
//   bn::com::CComVariant font;
//   hr = bn::com::getProperty(range, 146, &font);                  // range.Font
//   hr = bn::com::putProperty(font.pdispVal, 96, CComVariant(true)); // .Bold = true
//   hr = bn::com::invoke(range, 46, {missing(), missing()}, &result);
//
// Arguments are given in their natural order (they travel reversed, as Invoke expects). A member
// that fails with an exception answers the code it raised and leaves its description as the
// thread's error object.
#pragma once
#include "platform/com/ComVariant.h"

#include <initializer_list>

namespace bn::com
{

// An optional argument left out: VT_ERROR with DISP_E_PARAMNOTFOUND.
BN_COM_API CComVariant missing();

// `result` may be null. Indexed properties take their index arguments in `args`.
BN_COM_API HRESULT getProperty(IDispatch* object, DISPID id, VARIANT* result, std::initializer_list<VARIANT> args = {});
BN_COM_API HRESULT putProperty(IDispatch* object, DISPID id, const VARIANT& value);
BN_COM_API HRESULT invoke(IDispatch* object, DISPID id, std::initializer_list<VARIANT> args = {},
                          VARIANT* result = nullptr);

// A property or method result that is an object: its IDispatch (a reference the caller releases),
// E_NOINTERFACE when the member answered something else.
BN_COM_API HRESULT getObject(IDispatch* object, DISPID id, IDispatch** result);

} // namespace bn::com
