// The objects of the local-server test program.
#pragma once
#include "typelib/RpcTest.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

#include <vector>

namespace rpctest {

// The channel descriptor the program was started with, for writing a broken frame onto it.
extern int g_channelFd;

// Fires DRpcEvents to the sinks the client advises.
class CRpcEventSource final : public bn::com::ObjectRoot<CRpcEventSource>,
                              public bn::com::ConnectionPointContainerImpl {
    // The interface map names only IConnectionPointContainer, so a client reaches the DRpcEvents
    // connection point by asking this container for it rather than by querying the object.
    BN_INTERFACE_MAP(CRpcEventSource, IConnectionPointContainer)

public:
    // Hands the container base a list holding the one id IID_DRpcEvents; events() dereferences the
    // result of looking that id up, so it relies on the id being in this list.
    CRpcEventSource() : ConnectionPointContainerImpl({IID_DRpcEvents}) {}
    // A const method that still returns a mutable point: callers fire events or manage sinks
    // through it.
    bn::com::ConnectionPoint& events() const { return *connectionPoint(IID_DRpcEvents); }

private:
    // A private destructor means outside code cannot delete the object or create it on the stack;
    // its lifetime goes by the reference counting of ObjectRoot.
    ~CRpcEventSource() = default;
};

// The class the client creates: every test call, and the echo of every kind of value.
class CRpcServer final : public bn::com::ObjectRoot<CRpcServer>,
                         public bn::com::IDispatchImpl<IRpcServer>,
                         public bn::com::IDispatchImpl<IRpcEcho> {
    // Each IDispatchImpl base supplies the IDispatch methods for its own interface, and both
    // interfaces appear in the map.
    BN_INTERFACE_MAP(CRpcServer, IRpcServer, IRpcEcho)

public:
    CRpcServer() = default;

    // The wire tests compare the value this reports with the pid they got from fork.
    HRESULT ProcessId(LONG* pid) override;
    HRESULT Child(IRpcChild** child) override;
    HRESULT ChildAlive(VARIANT_BOOL* alive) override;
    HRESULT DisconnectChild() override;
    HRESULT SameObject(IUnknown* a, IUnknown* b, VARIANT_BOOL* same) override;
    // In the wire tests this call makes the server send a Call frame back to the client before it
    // replies.
    HRESULT CallBack(IRpcCallback* callback, LONG depth, LONG* result) override;
    HRESULT HoldCallback(IRpcCallback* callback) override;
    HRESULT PingLater(LONG depth) override;
    HRESULT Late(IDispatch** late) override;
    HRESULT Properties(IDocumentProperties** properties) override;
    HRESULT Corrupt() override;
    // Stores 7 and then throws, as a faulty server might.
    HRESULT Throw(LONG* value) override;
    HRESULT Events(IUnknown** source) override;
    HRESULT FireChanged(LONG flag, BSTR text, BSTR* seen, LONG* before, LONG* after) override;
    HRESULT FireUpdate(VARIANT_BOOL* enabled, VARIANT_BOOL* checked) override;
    HRESULT HoldServer(IRpcServer* other) override;
    HRESULT AskHeldServerLater() override;
    HRESULT HeldServerAnswer(LONG* pid, LONG* result) override;

    HRESULT EchoBstr(BSTR value, BSTR* result) override;
    HRESULT EchoBool(VARIANT_BOOL value, VARIANT_BOOL* result) override;
    HRESULT EchoVariant(VARIANT value, VARIANT* result) override;
    HRESULT EchoDate(DATE value, DATE* result) override;
    HRESULT EchoGuid(GUID value, GUID* result) override;
    HRESULT EchoNumbers(BYTE b, SHORT s, LONG l, int64_t h, double d, BYTE* pb, SHORT* ps, LONG* pl, int64_t* ph,
                        double* pd) override;
    HRESULT EchoBox(tagTESTBOX box, tagTESTBOX* result) override;
    HRESULT EchoUnknown(IUnknown* value, IUnknown** result) override;
    HRESULT SetBlock(BYTE* block, UINT size) override;
    HRESULT GetBlock(BYTE** block, UINT* size) override;
    HRESULT OutIsNull(BSTR* text, VARIANT_BOOL* isNull) override;
    HRESULT EchoArray(SAFEARRAY** values, SAFEARRAY** result) override;
    HRESULT CountArray(SAFEARRAY* values, LONG* count) override;
    HRESULT Fail(BSTR reason, LONG* value) override;

private:
    ~CRpcServer() = default;
    // Bytes kept by the object between calls; empty when the object is made.
    std::vector<BYTE> block_;
    // Null until an event source is created for this server; while set, the smart pointer holds
    // one reference to it.
    bn::com::CComPtr<CRpcEventSource> events_;
};

} // namespace rpctest
