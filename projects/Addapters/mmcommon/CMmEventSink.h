// A sink of MindManager's event interface (`Events`: DMm5Events or DMm6Events, both with DISPID 1
// (flag, phase, object, extra)) that hands each event to a handler. The adapter owns the handler's
// target and clears the handler before it goes, so an event that is still on its way finds nobody.
#pragma once
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <functional>

template <class Events>
class CMmEventSink final : public bn::com::ObjectRoot<CMmEventSink<Events>>, public Events
{
    BN_INTERFACE_MAP(CMmEventSink, Events)

  public:
    // `extra` is the event's fourth argument as it came (a VARIANT, or a reference to one).
    using Handler = std::function<void(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra)>;

    explicit CMmEventSink(Handler handler) : m_handler(std::move(handler)) {}
    void Clear() { m_handler = nullptr; }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (!params || params->cArgs != 4) return DISP_E_BADPARAMCOUNT;
        // Arguments come last first.
        const VARIANT& flag = params->rgvarg[3];
        const VARIANT& phase = params->rgvarg[2];
        const VARIANT& object = params->rgvarg[1];
        if (flag.vt != VT_I4 || phase.vt != VT_I2 || (object.vt != VT_DISPATCH && object.vt != VT_EMPTY))
            return DISP_E_TYPEMISMATCH;
        if (Handler handler = m_handler) // a copy: the handler may clear itself
            handler(flag.lVal, phase.iVal, object.vt == VT_DISPATCH ? object.pdispVal : nullptr, &params->rgvarg[0]);
        return S_OK;
    }

  private:
    ~CMmEventSink() = default;
    Handler m_handler;
};
