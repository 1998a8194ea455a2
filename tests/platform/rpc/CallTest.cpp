// Calls between the processes: identity, interfaces announced with an object, callbacks that nest,
// releases during a nested call and with an event loop, disconnected objects, late-bound objects,
// and callbacks served by the client's event loop.
#include "RpcFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/Traffic.h"
#include "platform/com/rpc/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace rpctest {
namespace {

class CallTest : public RpcTest {
protected:
    void SetUp() override
    {
        server = createServer();
        ASSERT_TRUE(server);
    }
    void TearDown() override
    {
        server.Release();
        RpcTest::TearDown();
    }
    CComPtr<IRpcServer> server;
};

TEST_F(CallTest, QueryInterfaceKeepsOneIdentityPerObject)
{
    CComPtr<IRpcEcho> echo;
    ASSERT_EQ(server->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)), S_OK);
    CComPtr<IUnknown> a, b;
    ASSERT_EQ(server->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(echo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_EQ(a.p, b.p);

    CComPtr<IRpcServer> again;
    ASSERT_EQ(echo->QueryInterface(IID_IRpcServer, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again.p, server.p);

    // The same object handed out twice is the same proxy; another object is another.
    CComPtr<IRpcChild> first, second;
    ASSERT_EQ(server->Child(&first), S_OK);
    ASSERT_EQ(server->Child(&second), S_OK);
    EXPECT_EQ(first.p, second.p);
    CComPtr<IUnknown> childIdentity;
    first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&childIdentity));
    EXPECT_NE(childIdentity.p, a.p);

    CComPtr<IRpcCallback> notThere;
    EXPECT_EQ(first->QueryInterface(IID_IRpcCallback, reinterpret_cast<void**>(&notThere)), E_NOINTERFACE);
    EXPECT_FALSE(notThere);
}

// An interface asked of one object is announced with the next object of its class: asking that one
// for it costs no round trip, and the interface works. One it lacks is still asked, and refused.
TEST_F(CallTest, AnInterfaceAskedOfOneObjectComesAnnouncedWithTheNextOfItsClass)
{
    using bn::com::rpc::traffic;
    {
        CComPtr<IRpcChild> first;
        ASSERT_EQ(server->Child(&first), S_OK);
        const auto before = traffic();
        CComPtr<IDispatch> asked;
        ASSERT_EQ(first->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&asked)), S_OK);
        EXPECT_EQ((traffic() - before).queryInterfaces, 1u);
    }
    VARIANT_BOOL alive = VARIANT_TRUE;
    ASSERT_EQ(server->ChildAlive(&alive), S_OK);
    ASSERT_EQ(alive, VARIANT_FALSE) << "the next child is another object";

    CComPtr<IRpcChild> second;
    ASSERT_EQ(server->Child(&second), S_OK);
    const auto before = traffic();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(second->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ((traffic() - before).queryInterfaces, 0u);
    LPOLESTR name = const_cast<LPOLESTR>(u"Name");
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(result.bstrVal), u"child");
    VariantClear(&result);

    CComPtr<IRpcCallback> lacking;
    EXPECT_EQ(second->QueryInterface(IID_IRpcCallback, reinterpret_cast<void**>(&lacking)), E_NOINTERFACE);
    EXPECT_EQ((traffic() - before).queryInterfaces, 1u);
}

// With an event loop a release costs no write of its own: it goes with the next call (which the
// server then serves after it), or at the loop's next turn, or when the loop goes away.
TEST_F(CallTest, WithAnEventLoopAReleaseGoesWithTheNextCallOrAtTheLoopsTurn)
{
    using bn::com::rpc::traffic;
    int argc = 1;
    char name[] = "test_platform_rpc";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CComPtr<IRpcChild> child;
    bn::com::rpc::Traffic before;
    const auto childAlive = [&] {
        VARIANT_BOOL alive = VARIANT_TRUE;
        EXPECT_EQ(server->ChildAlive(&alive), S_OK);
        return alive != VARIANT_FALSE;
    };
    {
        bn::com::rpc::QtEventLoop loop;
        ASSERT_EQ(server->Child(&child), S_OK);
        before = traffic();
        child.Release();
        EXPECT_EQ((traffic() - before).sends, 0u);
        EXPECT_FALSE(childAlive());
        EXPECT_EQ((traffic() - before).sends, 1u) << "the release and the call in one write";

        ASSERT_EQ(server->Child(&child), S_OK);
        before = traffic();
        child.Release();
        QCoreApplication::processEvents();
        EXPECT_EQ((traffic() - before).sends, 1u);
        EXPECT_FALSE(childAlive());

        ASSERT_EQ(server->Child(&child), S_OK);
        before = traffic();
        child.Release();
        EXPECT_EQ((traffic() - before).sends, 0u);
    }
    EXPECT_EQ((traffic() - before).sends, 1u) << "the release went when the loop did";
    EXPECT_FALSE(childAlive());
}

TEST_F(CallTest, AnExceptionInsideTheServerAnswersAServerFault)
{
    LONG value = 0;
    EXPECT_EQ(server->Throw(&value), RPC_E_SERVERFAULT);
    EXPECT_EQ(value, 0) << "a failed call brings no values back";

    // The same through late binding.
    LPOLESTR name[] = {const_cast<LPOLESTR>(u"Throw")};
    DISPID id = 0;
    ASSERT_EQ(server->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(server->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), RPC_E_SERVERFAULT);
    EXPECT_EQ(result.vt, VT_EMPTY);

    // The server goes on serving.
    LONG pid = 0;
    EXPECT_EQ(server->ProcessId(&pid), S_OK);
    EXPECT_GT(pid, 0);
}

// A member that fails says why: its error object becomes the caller's, as in one process; a
// failure without one leaves the caller none (not the reason of an earlier call).
TEST_F(CallTest, AFailedCallBringsItsReasonAlong)
{
    CComPtr<IRpcEcho> echo;
    ASSERT_EQ(server->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)), S_OK);
    LONG value = 0;
    EXPECT_EQ(echo->Fail(CComBSTR(u"the map is damaged"), &value), E_ACCESSDENIED);
    CComPtr<IErrorInfo> error;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    CComBSTR source, description;
    error->GetSource(&source);
    error->GetDescription(&description);
    EXPECT_EQ(source.view(), u"CRpcServer");
    EXPECT_EQ(description.view(), u"the map is damaged");

    error = nullptr;
    bn::com::setErrorInfo(u"stale", u"an earlier reason");
    EXPECT_EQ(echo->Fail(CComBSTR(u""), &value), E_ACCESSDENIED);
    EXPECT_NE(GetErrorInfo(0, &error), S_OK);
}

TEST_F(CallTest, NestedCallbacksComplete)
{
    CComPtr<CTestCallback> callback = makeCallback();
    IRpcServer* s = server;
    callback->onPing = [&](LONG depth, LONG* result) {
        if (depth <= 1) {
            *result = 1;
            return S_OK;
        }
        LONG inner = 0;
        const HRESULT hr = s->CallBack(callback, depth - 1, &inner);
        *result = inner + 1;
        return hr;
    };
    LONG result = 0;
    ASSERT_EQ(server->CallBack(callback, 3, &result), S_OK);
    EXPECT_EQ(result, 3003); // server (+1000) and client (+1) at every level
    EXPECT_EQ(callback->pings, 3);

    // Nesting beyond the bound fails the innermost call; every level unwinds and the channel stays.
    EXPECT_EQ(server->CallBack(callback, 1000, &result), RPC_E_CALL_REJECTED);
    ASSERT_EQ(server->CallBack(callback, 2, &result), S_OK);
    EXPECT_EQ(result, 2002);
}

TEST_F(CallTest, ReleaseDuringANestedCallIsDeferred)
{
    CComPtr<IRpcChild> child;
    ASSERT_EQ(server->Child(&child), S_OK);
    CComPtr<CTestCallback> callback = makeCallback();
    VARIANT_BOOL aliveInside = VARIANT_FALSE;
    IRpcServer* s = server;
    callback->onPing = [&](LONG, LONG* result) {
        child.Release(); // the last reference: the release crosses while the server waits
        *result = 0;
        return s->ChildAlive(&aliveInside);
    };
    LONG result = 0;
    ASSERT_EQ(server->CallBack(callback, 1, &result), S_OK);
    EXPECT_EQ(aliveInside, VARIANT_TRUE);
    VARIANT_BOOL aliveAfter = VARIANT_TRUE;
    ASSERT_EQ(server->ChildAlive(&aliveAfter), S_OK);
    EXPECT_EQ(aliveAfter, VARIANT_FALSE);
}

TEST_F(CallTest, DisconnectedObjectFailsItsCalls)
{
    CComPtr<IRpcChild> child;
    ASSERT_EQ(server->Child(&child), S_OK);
    CComBSTR name;
    ASSERT_EQ(child->get_Name(&name), S_OK);
    EXPECT_EQ(bn::com::bstrView(name), u"child");
    ASSERT_EQ(server->DisconnectChild(), S_OK);
    CComBSTR again;
    EXPECT_EQ(child->get_Name(&again), RPC_E_DISCONNECTED);
    VARIANT_BOOL alive = VARIANT_TRUE;
    ASSERT_EQ(server->ChildAlive(&alive), S_OK);
    EXPECT_EQ(alive, VARIANT_FALSE); // its references from this process were dropped
    VARIANT_BOOL same = VARIANT_TRUE;
    EXPECT_EQ(server->SameObject(child, server, &same), RPC_E_DISCONNECTED);
}

TEST_F(CallTest, LateBoundObjectThroughTheGenericProxy)
{
    CComPtr<IDispatch> late;
    ASSERT_EQ(server->Late(&late), S_OK);
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"Add");
    ASSERT_EQ(late->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    LPOLESTR unknown = const_cast<LPOLESTR>(u"Subtract");
    EXPECT_EQ(late->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    VARIANT args[2];
    for (VARIANT& v : args) {
        VariantInit(&v);
        v.vt = VT_I4;
    }
    args[0].lVal = 40;
    args[1].lVal = 2;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    ASSERT_EQ(late->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);

    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(u"two");
    EXCEPINFO excep{};
    UINT argErr = 99;
    EXPECT_EQ(late->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &excep, &argErr), DISP_E_EXCEPTION);
    EXPECT_EQ(argErr, 1u);
    EXPECT_EQ(excep.scode, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bn::com::bstrView(excep.bstrDescription), u"Add takes two longs");
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    VariantClear(&args[1]);

    // The dispinterface has no generated proxy either: the generic one serves it.
    CComPtr<IDispatch> typed;
    ASSERT_EQ(late->QueryInterface(IID_DRpcLate, reinterpret_cast<void**>(&typed)), S_OK);
    args[1].vt = VT_I4;
    args[1].lVal = -50;
    ASSERT_EQ(typed->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.lVal, -10);
}

TEST_F(CallTest, IdleClientServesCallbacksFromItsEventLoop)
{
    int argc = 1;
    char name[] = "test_platform_rpc";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bn::com::rpc::QtEventLoop loop; // watches the channel already open
    CComPtr<CTestCallback> callback = makeCallback();
    LONG seen = 0;
    callback->onPing = [&](LONG depth, LONG* result) {
        seen = depth;
        *result = depth;
        return S_OK;
    };
    ASSERT_EQ(server->HoldCallback(callback), S_OK);
    ASSERT_EQ(server->PingLater(77), S_OK);
    // The server calls back once its own loop runs; this process is idle in its event loop then.
    const QDeadlineTimer deadline(20000);
    while (seen == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(seen, 77);
    ASSERT_EQ(server->HoldCallback(nullptr), S_OK);
}

} // namespace
} // namespace rpctest
