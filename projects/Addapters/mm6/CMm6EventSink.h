// A sink of MindManager 6's event interface: DISPID 1 (flag, phase, object, extra) goes to a handler.
// The adapter owns the handler's target and clears the handler before it goes, so an event that is
// still on its way finds nobody.
#pragma once
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <functional>

class CMm6EventSink final : public bn::com::ObjectRoot<CMm6EventSink>, public DMm6Events
{
    BN_INTERFACE_MAP(CMm6EventSink, DMm6Events)

  public:
    // `extra` is the event's fourth argument as it came (a VARIANT, or a reference to one).
    using Handler = std::function<void(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra)>;

    explicit CMm6EventSink(Handler handler) : m_handler(std::move(handler)) {}
    void Clear() { m_handler = nullptr; }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

  private:
    ~CMm6EventSink() = default;
    Handler m_handler;
};
