// Events and the values they carry across processes: arrays of VARIANT in both directions, by-reference
// arguments of Invoke, and connection points whose sinks live in the client and act while they are
// called.
#include "RpcFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoint.h"

#include <functional>
#include <string>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;

namespace rpctest {
namespace {

SAFEARRAY* makeArray(LONG lower, std::initializer_list<CComVariant> values)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, lower, ULONG(values.size()));
    LONG i = lower;
    for (const CComVariant& v : values) {
        SafeArrayPutElement(a, &i, const_cast<CComVariant*>(&v));
        ++i;
    }
    return a;
}

// The elements as text ("i4:1", "bstr:two", "array[...]"), with the lower bound first.
std::string describe(SAFEARRAY* a)
{
    if (!a) return "null";
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(a, 1, &lower);
    SafeArrayGetUBound(a, 1, &upper);
    std::string out = "@" + std::to_string(lower) + "[";
    for (LONG i = lower; i <= upper; ++i) {
        CComVariant v;
        SafeArrayGetElement(a, &i, &v);
        if (i > lower) out += ",";
        switch (v.vt) {
        case VT_I4: out += "i4:" + std::to_string(v.lVal); break;
        case VT_BSTR: out += "bstr:" + bn::com::utf16ToUtf8(v.bstrVal ? v.bstrVal : u""); break;
        case VT_BOOL: out += v.boolVal ? "true" : "false"; break;
        case VT_EMPTY: out += "empty"; break;
        case VT_ARRAY | VT_VARIANT: out += describe(v.parray); break;
        case VT_DISPATCH: out += v.pdispVal ? "dispatch" : "null dispatch"; break;
        default: out += "vt" + std::to_string(v.vt); break;
        }
    }
    return out + "]";
}

// A client's sink for DRpcEvents: records every event and runs what the test asks of it.
class CTestSink final : public bn::com::ObjectRoot<CTestSink>, public DRpcEvents {
    BN_INTERFACE_MAP(CTestSink, DRpcEvents)

public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Arguments sit in DISPPARAMS in reverse order, so rgvarg[3] is the first argument (the flag)
    // and rgvarg[0] the last (the extra value). Event 1 with four arguments is logged as one line,
    // event 2 with two writes back through its references, and any other event logs its id. Every
    // call returns S_OK.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id == 1 && params->cArgs == 4) {
            const VARIANT& extra = params->rgvarg[0];
            // The second argument is read as a 2-byte integer. The third counts as an object only
            // if it is a non-null VT_DISPATCH.
            std::string seen = "flag " + std::to_string(params->rgvarg[3].lVal) + " phase " +
                               std::to_string(params->rgvarg[2].iVal) + " object " +
                               (params->rgvarg[1].vt == VT_DISPATCH && params->rgvarg[1].pdispVal ? "yes" : "no");
            // The extra value must arrive as a reference to a VARIANT that holds an array.
            // Anything else logs its vt, so a test can see how the value crossed.
            if (extra.vt == (VT_BYREF | VT_VARIANT) && extra.pvarVal->vt == (VT_ARRAY | VT_VARIANT))
                seen += " extra " + describe(extra.pvarVal->parray);
            else
                seen += " extra vt" + std::to_string(extra.vt);
            events.push_back(seen);
            // The event is logged before the handler runs, so it counts even when the handler
            // unadvises or fires again.
            if (onChanged) onChanged(extra);
        } else if (id == 2 && params->cArgs == 2) {
            events.push_back("update");
            // A value is written only when the argument came as a reference to a VT_BOOL.
            // rgvarg[1] is the first argument (enabled) and rgvarg[0] is checked.
            if (params->rgvarg[1].vt == (VT_BYREF | VT_BOOL)) *params->rgvarg[1].pboolVal = enabled;
            if (params->rgvarg[0].vt == (VT_BYREF | VT_BOOL)) *params->rgvarg[0].pboolVal = checked;
        } else {
            events.push_back("other " + std::to_string(id));
        }
        return S_OK;
    }

    // One line per call, in the order the calls arrive, nested calls included.
    std::vector<std::string> events;
    // A test hook that gets the extra argument, so it can replace the array the reference points
    // at.
    std::function<void(const VARIANT& extra)> onChanged;
    VARIANT_BOOL enabled = VARIANT_TRUE, checked = VARIANT_FALSE;

private:
    // With a private destructor the sink cannot live on the stack or be deleted directly. It lives
    // through CComPtr references.
    ~CTestSink() = default;
};

// SetUp reaches the connection point in a chain: server, echo from the same object, the event
// source, its container, then the DRpcEvents point. TearDown releases these in the reverse order
// before the base class tears down.
class EventTest : public RpcTest {
protected:
    void SetUp() override
    {
        server = createServer();
        ASSERT_TRUE(server);
        ASSERT_EQ(server->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)), S_OK);
        CComPtr<IUnknown> source;
        ASSERT_EQ(server->Events(&source), S_OK);
        CComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(IID_DRpcEvents, &point), S_OK);
    }
    void TearDown() override
    {
        point.Release();
        echo.Release();
        server.Release();
        RpcTest::TearDown();
    }
    // It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. The cookie is written by Advise and is what Unadvise needs later.
    CComPtr<CTestSink> advise(DWORD& cookie)
    {
        CComPtr<CTestSink> sink;
        EXPECT_EQ(bn::com::createObject(&sink), S_OK);
        // The static_cast hands over the sink through its DRpcEvents base, the interface the point
        // connects.
        EXPECT_EQ(point->Advise(static_cast<DRpcEvents*>(sink.p), &cookie), S_OK);
        return sink;
    }
    // It returns the server's connection count after firing, and through `before` the count before
    // firing. For example, with three sinks where one removes itself and another, before is 3 and
    // the return is 1. `after` starts at -1 so a failed call cannot pass for zero sinks.
    LONG fireChanged(LONG flag, const char16_t* text, std::string* seen = nullptr, LONG* before = nullptr)
    {
        CComBSTR back;
        LONG b = 0, after = -1;
        EXPECT_EQ(server->FireChanged(flag, CComBSTR(text), &back, &b, &after), S_OK);
        // A null BSTR reads as empty text.
        if (seen) *seen = bn::com::utf16ToUtf8(back.m_str ? back.m_str : u"");
        if (before) *before = b;
        return after;
    }

    CComPtr<IRpcServer> server;
    CComPtr<IRpcEcho> echo;
    CComPtr<IConnectionPoint> point;
};

TEST_F(EventTest, ArraysOfVariantCrossBothWaysThroughTheVtableAndInvoke)
{
    // `inner` belongs to `nested`. makeArray copies `nested` into the case's array, so destroying
    // that array leaves `inner` to `nested`'s destructor.
    SAFEARRAY* inner = makeArray(0, {CComVariant(true)});
    CComVariant nested;
    nested.vt = VT_ARRAY | VT_VARIANT;
    nested.parray = inner;
    // `count` is what CountArray reports: -1 for a null array, kept apart from an empty array's 0.
    struct Case {
        const char* name;
        SAFEARRAY* values;
        const char* expected;
        LONG count;
    } cases[] = {
        {"null", nullptr, "null", -1},
        {"empty", makeArray(0, {}), "@0[]", 0},
        {"numbers, text and empty", makeArray(0, {CComVariant(LONG(1)), CComVariant(u"two"), CComVariant()}),
         "@0[i4:1,bstr:two,empty]", 3},
        {"lower bound 1", makeArray(1, {CComVariant(LONG(7))}), "@1[i4:7]", 1},
        {"an array inside", makeArray(0, {nested, CComVariant(static_cast<IDispatch*>(server.p))}),
         "@0[@0[true],dispatch]", 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "null" case expects "null" back, so this non-null start proves EchoArray wrote its
        // answer.
        SAFEARRAY* back = reinterpret_cast<SAFEARRAY*>(0x1); // must be overwritten
        ASSERT_EQ(echo->EchoArray(&c.values, &back), S_OK);
        EXPECT_EQ(describe(back), c.expected);
        SafeArrayDestroy(back);

        LONG count = 0;
        ASSERT_EQ(echo->CountArray(c.values, &count), S_OK);
        EXPECT_EQ(count, c.count);

        // Late bound: the array by value in, a reference to an array out.
        if (c.values) {
            LPOLESTR name[] = {const_cast<LPOLESTR>(u"EchoArray")};
            DISPID id = 0;
            ASSERT_EQ(echo->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK);
            SAFEARRAY* out = nullptr;
            // The arguments are reversed: args[1] is the array going in by value, and args[0] is
            // the reference the answer comes back through.
            VARIANT args[2];
            args[1].vt = VT_ARRAY | VT_VARIANT;
            args[1].parray = c.values;
            args[0].vt = VT_BYREF | VT_ARRAY | VT_VARIANT;
            // byref points at a SAFEARRAY*, so the array the server returns lands in `out`, which
            // the test then owns.
            args[0].byref = &out;
            // The fields are rgvarg, named DISPIDs, cArgs, cNamedArgs: two positional arguments
            // and none named.
            DISPPARAMS params{args, nullptr, 2, 0};
            ASSERT_EQ(echo->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
            EXPECT_EQ(describe(out), c.expected);
            SafeArrayDestroy(out);
        }
        SafeArrayDestroy(c.values);
    }

    // Anything but an array for an array parameter is refused before the call.
    LPOLESTR name[] = {const_cast<LPOLESTR>(u"CountArray")};
    DISPID id = 0;
    ASSERT_EQ(echo->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK);
    CComVariant text(u"not an array");
    DISPPARAMS params{&text, nullptr, 1, 0};
    CComVariant result;
    // argErr starts at 99 so that 0 shows the server named the only argument as the bad one.
    UINT argErr = 99;
    EXPECT_EQ(echo->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
}

TEST_F(EventTest, SinksInTheClientGetEventsAndWriteThroughTheirReferences)
{
    DWORD cookie = 0;
    CComPtr<CTestSink> sink = advise(cookie);
    // A cookie of 0 would match what a refused Advise writes, as the last test shows.
    EXPECT_NE(cookie, 0u);
    sink->onChanged = [](const VARIANT& extra) {
        // The sink replaces the array the reference points at, as a client may.
        VariantClear(extra.pvarVal);
        extra.pvarVal->vt = VT_ARRAY | VT_VARIANT;
        extra.pvarVal->parray = makeArray(0, {CComVariant(u"answered")});
    };
    std::string seen;
    // With one sink the event logs phase 1, an object, and the text as a one-element array. The
    // server reads back the sink's replacement as "answered", and one sink stays connected.
    EXPECT_EQ(fireChanged(4, u"Topic 1", &seen), 1);
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0], "flag 4 phase 1 object yes extra @0[bstr:Topic 1]");
    EXPECT_EQ(seen, "answered");

    // The caller starts with the opposite of what the sink will write. Both coming back
    // VARIANT_TRUE shows the sink's values crossed back.
    VARIANT_BOOL enabled = VARIANT_FALSE, checked = VARIANT_TRUE;
    sink->enabled = VARIANT_TRUE;
    sink->checked = VARIANT_TRUE;
    ASSERT_EQ(server->FireUpdate(&enabled, &checked), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(checked, VARIANT_TRUE);
    sink->enabled = VARIANT_FALSE;
    ASSERT_EQ(server->FireUpdate(&enabled, &checked), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);

    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // A cookie serves one Unadvise; a second one with it finds no connection.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(fireChanged(4, u"Topic 1"), 0);
    // The three events are one Changed and two updates.
    EXPECT_EQ(sink->events.size(), 3u) << "no event after Unadvise";
}

TEST_F(EventTest, SinksMayUnadviseOthersOrThemselvesWhileTheyAreCalled)
{
    DWORD first = 0, second = 0, third = 0;
    // The sinks are connected in order a, b, c, and the results below show they are called in that
    // order: b, removed by a, is never reached.
    CComPtr<CTestSink> a = advise(first), b = advise(second), c = advise(third);
    // The first sink unadvises the second and itself from inside the event: a call back into the
    // server while the server waits in its call to the sink.
    a->onChanged = [&](const VARIANT&) {
        // This call reaches the server while it is still inside its call to a, so the server must
        // serve it reentrantly.
        EXPECT_EQ(point->Unadvise(second), S_OK);
        EXPECT_EQ(point->Unadvise(first), S_OK);
    };
    LONG before = 0;
    EXPECT_EQ(fireChanged(1, u"x", nullptr, &before), 1);
    // The server counted 3 connections before firing. Only c is left after it.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(a->events.size(), 1u);
    EXPECT_EQ(b->events.size(), 0u) << "a sink unadvised before its turn is skipped";
    EXPECT_EQ(c->events.size(), 1u);

    // A sink that fires again from inside its event sees the nested event first.
    bool nested = false;
    c->onChanged = [&](const VARIANT&) {
        // The flag stops the recursion after one nested fire.
        if (nested) return;
        nested = true;
        fireChanged(2, u"inner");
    };
    fireChanged(1, u"outer");
    // Index 0 comes from the earlier fire. The outer event is logged before its handler fires the
    // inner one, so outer sits at 1 and inner at 2, although inner finishes first.
    ASSERT_EQ(c->events.size(), 3u);
    EXPECT_EQ(c->events[1], "flag 1 phase 1 object yes extra @0[bstr:outer]");
    EXPECT_EQ(c->events[2], "flag 2 phase 1 object yes extra @0[bstr:inner]");
}

TEST_F(EventTest, ConnectionPointsAnswerTheirErrorsAcrossProcesses)
{
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_DRpcEvents);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point->GetConnectionPointContainer(&container), S_OK);
    CComPtr<IConnectionPoint> none;
    // No point exists for IRpcCallback, and the out pointer is left null.
    EXPECT_EQ(container->FindConnectionPoint(IID_IRpcCallback, &none), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);

    // A sink without the event interface cannot connect.
    CComPtr<CTestCallback> callback = makeCallback();
    // It starts at 77 so that 0 proves a refused Advise clears the cookie.
    DWORD cookie = 77;
    EXPECT_EQ(point->Advise(callback, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    // A cookie that was never issued is refused like one already unadvised.
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);
}

} // namespace
} // namespace rpctest
