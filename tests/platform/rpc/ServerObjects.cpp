/*
 * Implements the test server's objects that a client reaches over the local-server channel.
 * CRpcServer echoes values of each marshalled type, hands out child, late-bound and
 * document-properties objects, and fires events through its events_ source. Process-wide state
 * links separate calls: g_child tracks the live CRpcChild, heldCallback and heldServer keep
 * references the client passed in, and the Later methods queue work on the Qt event loop so the
 * call returns before that work runs.
 */
#include "ServerObjects.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/rpc/LocalServer.h"

#include <QTimer>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace rpctest {

// Starts at -1. Corrupt writes raw bytes to whatever descriptor this holds.
int g_channelFd = -1;

namespace {

class CRpcChild;
// Set by CRpcChild's constructor and cleared by its destructor, so Child hands out the same object
// while one lives and ChildAlive can report whether one does.
CRpcChild* g_child = nullptr;                 // not counted: alive while the client holds it
// A function-local static, so the held callback lives until it is replaced or the process ends.
CComPtr<IRpcCallback>& heldCallback()
{
    static CComPtr<IRpcCallback> held;
    return held;
}

class CRpcChild final : public bn::com::ObjectRoot<CRpcChild>, public bn::com::IDispatchImpl<IRpcChild> {
    BN_INTERFACE_MAP(CRpcChild, IRpcChild)

public:
    CRpcChild() { g_child = this; }
    HRESULT get_Name(BSTR* name) override
    {
        *name = SysAllocString(u"child");
        return S_OK;
    }

private:
    ~CRpcChild() { g_child = nullptr; }
};

// Late-bound only: one method, Add(a, b), reached through IDispatch.
class CRpcLate final : public bn::com::ObjectRoot<CRpcLate>, public DRpcLate {
    BN_INTERFACE_MAP(CRpcLate, DRpcLate)

public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Each name is mapped on its own. Add gets DISPID 1; any other name gets DISPID_UNKNOWN and
    // makes the whole call return DISP_E_UNKNOWNNAME, while the known ids are still filled in. For
    // {Add, Sub} the ids are {1, DISPID_UNKNOWN}.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = std::u16string_view(names[i]) == u"Add" ? 1 : DISPID_UNKNOWN;
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    // No argument coercion is done. A non-VT_I4 argument reports its rgvarg index through argErr
    // and the mismatch through EXCEPINFO, and DISP_E_EXCEPTION is returned. Add(2, 3) yields 5;
    // the reversed order of rgvarg does not matter for a sum.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override
    {
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
        for (UINT i = 0; i < 2; ++i) {
            if (params->rgvarg[i].vt != VT_I4) {
                if (argErr) *argErr = i;
                if (excep) {
                    excep->scode = DISP_E_TYPEMISMATCH;
                    excep->bstrSource = SysAllocString(u"CRpcLate");
                    excep->bstrDescription = SysAllocString(u"Add takes two longs");
                }
                return DISP_E_EXCEPTION;
            }
        }
        // A caller may pass no result slot, and the call still succeeds.
        if (result) {
            result->vt = VT_I4;
            result->lVal = params->rgvarg[0].lVal + params->rgvarg[1].lVal;
        }
        return S_OK;
    }

private:
    ~CRpcLate() = default;
};

// The document properties of the main program's contract, kept as plain strings.
class CTestProperties final : public bn::com::ObjectRoot<CTestProperties>,
                              public bn::com::IDispatchImpl<IDocumentProperties> {
    BN_INTERFACE_MAP(CTestProperties, IDocumentProperties)

public:
    // Each string property maps to a fixed slot in values_, 0 through 7.
    HRESULT get_Name(BSTR* v) override { return get(0, v); }
    HRESULT put_Name(BSTR v) override { return put(0, v); }
    HRESULT get_Description(BSTR* v) override { return get(1, v); }
    HRESULT put_Description(BSTR v) override { return put(1, v); }
    HRESULT get_Subject(BSTR* v) override { return get(2, v); }
    HRESULT put_Subject(BSTR v) override { return put(2, v); }
    HRESULT get_Author(BSTR* v) override { return get(3, v); }
    HRESULT put_Author(BSTR v) override { return put(3, v); }
    HRESULT get_Manager(BSTR* v) override { return get(4, v); }
    HRESULT put_Manager(BSTR v) override { return put(4, v); }
    HRESULT get_Company(BSTR* v) override { return get(5, v); }
    HRESULT put_Company(BSTR v) override { return put(5, v); }
    HRESULT get_Category(BSTR* v) override { return get(6, v); }
    HRESULT put_Category(BSTR v) override { return put(6, v); }
    HRESULT get_Keywords(BSTR* v) override { return get(7, v); }
    HRESULT put_Keywords(BSTR v) override { return put(7, v); }
    // SyncMode has no slot and always reports VARIANT_TRUE.
    HRESULT get_SyncMode(VARIANT_BOOL* v) override
    {
        *v = VARIANT_TRUE;
        return S_OK;
    }

private:
    ~CTestProperties() = default;
    // CopyTo hands the caller its own copy, so the stored string stays owned by values_.
    HRESULT get(int i, BSTR* v) { return values_[i].CopyTo(v); }
    HRESULT put(int i, BSTR v)
    {
        values_[i] = v;
        return S_OK;
    }
    CComBSTR values_[8];
};

} // namespace

HRESULT CRpcServer::ProcessId(LONG* pid)
{
    *pid = LONG(getpid());
    return S_OK;
}

// Reuses the live child when there is one, so repeated calls return the same object. Otherwise it
// creates one, whose constructor sets g_child.
HRESULT CRpcServer::Child(IRpcChild** child)
{
    if (g_child) return g_child->QueryInterface(IID_IRpcChild, reinterpret_cast<void**>(child));
    return bn::com::createInstance<CRpcChild>(IID_IRpcChild, reinterpret_cast<void**>(child));
}

HRESULT CRpcServer::ChildAlive(VARIANT_BOOL* alive)
{
    *alive = g_child ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Returns S_FALSE when there is no child to disconnect.
HRESULT CRpcServer::DisconnectChild()
{
    return g_child ? CoDisconnectObject(static_cast<IRpcChild*>(g_child), 0) : S_FALSE;
}

// Identity is compared through IUnknown, because two interface pointers of one object can differ.
// A null argument counts as a null IUnknown, so two nulls compare equal.
HRESULT CRpcServer::SameObject(IUnknown* a, IUnknown* b, VARIANT_BOOL* same)
{
    CComPtr<IUnknown> ia, ib;
    if (a) a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    if (b) b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    *same = ia == ib ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Calls back into the client while this call is still open, so the client must serve the nested
// Ping. A default callback answering depth 3 makes the result 1003. A failing Ping's HRESULT is
// passed straight back.
HRESULT CRpcServer::CallBack(IRpcCallback* callback, LONG depth, LONG* result)
{
    if (!callback) return E_POINTER;
    LONG inner = 0;
    const HRESULT hr = callback->Ping(depth, &inner);
    if (FAILED(hr)) return hr;
    *result = inner + 1000;
    return S_OK;
}

// The reference outlives the call, keeping the client's object alive from here. A null argument
// drops the earlier callback.
HRESULT CRpcServer::HoldCallback(IRpcCallback* callback)
{
    heldCallback() = callback;
    return S_OK;
}

// Returns before the ping: the zero-delay timer runs the lambda from the Qt event loop afterwards,
// and the lambda does nothing if no callback is held by then.
HRESULT CRpcServer::PingLater(LONG depth)
{
    QTimer::singleShot(0, [depth] {
        LONG ignored = 0;
        if (heldCallback()) heldCallback()->Ping(depth, &ignored);
    });
    return S_OK;
}

namespace {
// result starts at S_FALSE, which reads as no answer yet.
struct HeldServer {
    CComPtr<IRpcServer> server;
    LONG pid = 0;
    HRESULT result = S_FALSE;
};
HeldServer& heldServer()
{
    static HeldServer held;
    return held;
}
} // namespace

HRESULT CRpcServer::HoldServer(IRpcServer* other)
{
    heldServer().server = other;
    return S_OK;
}

// Resets result so a pending answer can be told from a finished one, then asks the held server
// from the event loop. With no server held, the answer becomes E_POINTER.
HRESULT CRpcServer::AskHeldServerLater()
{
    heldServer().result = S_FALSE;
    QTimer::singleShot(0, [] {
        HeldServer& held = heldServer();
        held.pid = 0;
        held.result = held.server ? held.server->ProcessId(&held.pid) : E_POINTER;
    });
    return S_OK;
}

// Reports whatever is stored now, without waiting for a pending answer.
HRESULT CRpcServer::HeldServerAnswer(LONG* pid, LONG* result)
{
    *pid = heldServer().pid;
    *result = heldServer().result;
    return S_OK;
}

HRESULT CRpcServer::Late(IDispatch** late)
{
    return bn::com::createInstance<CRpcLate>(IID_IDispatch, reinterpret_cast<void**>(late));
}

HRESULT CRpcServer::Properties(IDocumentProperties** properties)
{
    return bn::com::createInstance<CTestProperties>(IID_IDocumentProperties, reinterpret_cast<void**>(properties));
}

// Bypasses the reply path and writes straight onto the channel. S_OK is returned only if all bytes
// were written.
HRESULT CRpcServer::Corrupt()
{
    const unsigned char frame[] = {1, 0, 0, 0, 0x77}; // a frame of no known type
    return ::write(g_channelFd, frame, sizeof frame) == ssize_t(sizeof frame) ? S_OK : E_FAIL;
}

// Copies by byte length, so embedded nulls and odd byte counts survive the echo. A null BSTR comes
// back null.
HRESULT CRpcServer::EchoBstr(BSTR value, BSTR* result)
{
    *result = value ? SysAllocStringByteLen(reinterpret_cast<const char*>(value), SysStringByteLen(value)) : nullptr;
    return S_OK;
}

HRESULT CRpcServer::EchoBool(VARIANT_BOOL value, VARIANT_BOOL* result)
{
    *result = value;
    return S_OK;
}

HRESULT CRpcServer::EchoVariant(VARIANT value, VARIANT* result)
{
    // VariantCopy clears its destination first, so the out variant must be initialised before it.
    VariantInit(result);
    return VariantCopy(result, &value);
}

HRESULT CRpcServer::EchoDate(DATE value, DATE* result)
{
    *result = value;
    return S_OK;
}

HRESULT CRpcServer::EchoGuid(GUID value, GUID* result)
{
    *result = value;
    return S_OK;
}

HRESULT CRpcServer::EchoNumbers(BYTE b, SHORT s, LONG l, int64_t h, double d, BYTE* pb, SHORT* ps, LONG* pl,
                                int64_t* ph, double* pd)
{
    *pb = b;
    *ps = s;
    *pl = l;
    *ph = h;
    *pd = d;
    return S_OK;
}

HRESULT CRpcServer::EchoBox(tagTESTBOX box, tagTESTBOX* result)
{
    *result = box;
    return S_OK;
}

HRESULT CRpcServer::EchoUnknown(IUnknown* value, IUnknown** result)
{
    *result = value;
    if (value) value->AddRef();
    return S_OK;
}

HRESULT CRpcServer::SetBlock(BYTE* block, UINT size)
{
    // A null block stores an empty vector whatever size says.
    block_.assign(block, block + (block ? size : 0));
    return S_OK;
}

HRESULT CRpcServer::GetBlock(BYTE** block, UINT* size)
{
    *block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, block_.size()));
    if (!*block) return E_OUTOFMEMORY;
    std::memcpy(*block, block_.data(), block_.size());
    *size = UINT(block_.size());
    return S_OK;
}

// Always throws after writing 7 to value, so no HRESULT is ever returned from here.
HRESULT CRpcServer::Throw(LONG* value)
{
    *value = 7;
    throw std::runtime_error("a fault inside the server");
}

// A null text pointer means the client passed no out slot, and only a non-null one is filled.
HRESULT CRpcServer::OutIsNull(BSTR* text, VARIANT_BOOL* isNull)
{
    *isNull = text ? VARIANT_FALSE : VARIANT_TRUE;
    if (text) *text = SysAllocString(u"here");
    return S_OK;
}

HRESULT CRpcServer::EchoArray(SAFEARRAY** values, SAFEARRAY** result)
{
    *result = nullptr;
    return *values ? SafeArrayCopy(*values, result) : S_OK;
}

// Counts the first dimension only. A null array gives -1, which sets it apart from an empty one;
// bounds 1 to 5 give 5.
HRESULT CRpcServer::CountArray(SAFEARRAY* values, LONG* count)
{
    LONG lower = 0, upper = -1;
    if (values && (FAILED(SafeArrayGetLBound(values, 1, &lower)) || FAILED(SafeArrayGetUBound(values, 1, &upper))))
        return E_INVALIDARG;
    *count = values ? upper - lower + 1 : -1;
    return S_OK;
}

// Always fails with E_ACCESSDENIED. Error info is set only when reason has text, so a null or
// empty reason gives the bare HRESULT.
HRESULT CRpcServer::Fail(BSTR reason, LONG* value)
{
    *value = 0;
    if (SysStringLen(reason) != 0) bn::com::setErrorInfo(u"CRpcServer", bn::com::bstrView(reason));
    return E_ACCESSDENIED;
}

HRESULT CRpcServer::Events(IUnknown** source)
{
    // The event source is created lazily here, so FireChanged and FireUpdate return E_UNEXPECTED
    // until a client has asked for it.
    if (!events_ && FAILED(bn::com::createObject(&events_))) return E_OUTOFMEMORY;
    return events_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(source));
}

// DISPPARAMS holds arguments in reverse order, so sinks see flag, the short 1, this server, and a
// by-reference variant holding a one-element array with text. seen reports a string found at index
// 0 after firing, else null; before and after give the sink counts around the firing.
HRESULT CRpcServer::FireChanged(LONG flag, BSTR text, BSTR* seen, LONG* before, LONG* after)
{
    if (!events_) return E_UNEXPECTED;
    *before = LONG(events_->events().sinkCount());
    VARIANT holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    const LONG first = 0;
    bn::com::CComVariant element(text);
    SafeArrayPutElement(holder.parray, &first, &element);
    VARIANT args[4];
    args[3].vt = VT_I4;
    args[3].lVal = flag;
    args[2].vt = VT_I2;
    args[2].iVal = 1;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = static_cast<IRpcServer*>(this);
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &holder;
    DISPPARAMS params{args, nullptr, 4, 0};
    events_->events().fire(1, params);
    *seen = nullptr;
    // A sink may have changed the variant through the reference, so the array is read back only if
    // the variant is still an array of variants.
    if (holder.vt == (VT_ARRAY | VT_VARIANT)) {
        bn::com::CComVariant back;
        if (SUCCEEDED(SafeArrayGetElement(holder.parray, &first, &back)) && back.vt == VT_BSTR)
            *seen = SysAllocString(back.bstrVal);
    }
    // Frees whichever array the holder ends with.
    VariantClear(&holder);
    *after = LONG(events_->events().sinkCount());
    return S_OK;
}

// Both flags are passed by reference to the caller's out parameters, so sinks set them directly.
// They stay VARIANT_FALSE if no sink sets them.
HRESULT CRpcServer::FireUpdate(VARIANT_BOOL* enabled, VARIANT_BOOL* checked)
{
    if (!events_) return E_UNEXPECTED;
    *enabled = VARIANT_FALSE;
    *checked = VARIANT_FALSE;
    VARIANT args[2];
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].byref = enabled;
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].byref = checked;
    DISPPARAMS params{args, nullptr, 2, 0};
    events_->events().fire(2, params);
    return S_OK;
}

} // namespace rpctest
