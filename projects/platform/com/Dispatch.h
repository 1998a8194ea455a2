// The table-driven IDispatch: GetIDsOfNames and Invoke worked out from an interface's generated
// description (Metadata.h), so an implementation class only writes its interface's own members.
// IDispatchImpl (DispatchImpl.h) is the usual way in; generated proxies use the same functions.
#pragma once
#include "platform/com/Metadata.h"

namespace bn::com {

// No type information is served: the count is 0 and GetTypeInfo answers E_NOTIMPL.
BN_COM_API HRESULT dispatchGetTypeInfoCount(UINT* pctinfo);
BN_COM_API HRESULT dispatchGetTypeInfo(UINT iTInfo, ITypeInfo** ppTInfo);

// Names compare without regard to ASCII case. names[0] is a member of `info` or of its bases; further
// names are that member's parameter names, whose ids are their positions. Unknown names get
// DISPID_UNKNOWN and the call answers DISP_E_UNKNOWNNAME.
BN_COM_API HRESULT dispatchGetIDsOfNames(const InterfaceInfo* info, REFIID riid, LPOLESTR* names, UINT count,
                                         DISPID* ids);

// Calls the member `id` of the interface at `target` (a pointer to the interface `info` describes).
// - The member's kind must be in `flags` (DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT, _PROPERTYPUTREF),
//   else DISP_E_MEMBERNOTFOUND, as for an unknown id. A put takes its value as the named argument
//   DISPID_PROPERTYPUT; other named arguments answer DISP_E_NONAMEDARGS.
// - Arguments arrive in reverse order. More than the member takes, or fewer without optional parameters
//   to cover them, is DISP_E_BADPARAMCOUNT; a required parameter left out (missing, or passed as
//   VT_ERROR/DISP_E_PARAMNOTFOUND) is DISP_E_PARAMNOTOPTIONAL.
// - [in] arguments are converted to the declared type with VariantChangeType (VT_BYREF arguments are
//   read through); [out] and [in,out] parameters take VT_BYREF arguments of their type, or VT_BYREF|
//   VT_VARIANT, which receives the value with its declared type. A failed conversion or a wrong argument
//   type is DISP_E_TYPEMISMATCH (DISP_E_OVERFLOW for a number out of range) with *argErr the argument's
//   index in rgvarg. Records, GUIDs and byte blocks do not cross Invoke: DISP_E_TYPEMISMATCH.
// - The [out,retval] parameter comes back in *result (dropped when result is null).
// - A failing member's HRESULT is returned as it is, unless the member set the thread's error object
//   and the caller passed excepInfo: then the error object fills excepInfo (scode = the HRESULT) and the
//   call answers DISP_E_EXCEPTION, as automation clients expect.
BN_COM_API HRESULT dispatchInvoke(const InterfaceInfo* info, void* target, DISPID id, REFIID riid, WORD flags,
                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

} // namespace bn::com
