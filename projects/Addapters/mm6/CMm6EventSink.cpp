/*
 * Receives MindManager 6 events through IDispatch and passes each event to the sink's handler.
 */
#include "Addapters/mm6/CMm6EventSink.h"

HRESULT CMm6EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CMm6EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // Only dispatch id 1 with exactly four arguments is handled. Anything else is rejected with
    // the matching DISP_E code.
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 4) return DISP_E_BADPARAMCOUNT;
    // Arguments come last first.
    const VARIANT& flag = params->rgvarg[3];
    const VARIANT& phase = params->rgvarg[2];
    const VARIANT& object = params->rgvarg[1];
    // An empty object reaches the handler as null. The remaining argument goes unchecked, as a
    // pointer into the caller's argument array.
    if (flag.vt != VT_I4 || phase.vt != VT_I2 || (object.vt != VT_DISPATCH && object.vt != VT_EMPTY))
        return DISP_E_TYPEMISMATCH;
    if (Handler handler = m_handler) // a copy: the handler may clear itself
        handler(flag.lVal, phase.iVal, object.vt == VT_DISPATCH ? object.pdispVal : nullptr, &params->rgvarg[0]);
    return S_OK;
}
