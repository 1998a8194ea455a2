// Connection points inside one process: finding, advising, firing in order, and sinks that act on the
// source while they are called (run under the sanitizers, these show use after free).
#include "platform/com/ConnectionPoint.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Object.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using bn::com::CComPtr;

// {0E3F3A2C-58B1-4C9B-9E0B-7F7C2A4D1B01}: an event interface of the test only.
constexpr IID IID_DTestEvents = {0x0E3F3A2C, 0x58B1, 0x4C9B, {0x9E, 0x0B, 0x7F, 0x7C, 0x2A, 0x4D, 0x1B, 0x01}};
struct DTestEvents : IDispatch {
};
BN_IID_OF(DTestEvents);

namespace {

class CTestSource final : public bn::com::ObjectRoot<CTestSource>, public bn::com::ConnectionPointContainerImpl {
    BN_INTERFACE_MAP(CTestSource, IConnectionPointContainer)

public:
    explicit CTestSource(bool* alive) : ConnectionPointContainerImpl({IID_DTestEvents}), alive_(alive)
    {
        *alive_ = true;
    }
    void fire(LONG value)
    {
        VARIANT arg;
        arg.vt = VT_I4;
        arg.lVal = value;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        connectionPoint(IID_DTestEvents)->fire(7, params);
    }
    size_t sinks() const { return connectionPoint(IID_DTestEvents)->sinkCount(); }

private:
    ~CTestSource() { *alive_ = false; }
    bool* alive_;
};

class CTestSink final : public bn::com::ObjectRoot<CTestSink>, public DTestEvents {
    BN_INTERFACE_MAP(CTestSink, DTestEvents)

public:
    CTestSink(std::vector<std::pair<int, LONG>>* log, int name) : log_(log), name_(name) {}
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id != 7 || flags != DISPATCH_METHOD || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
        log_->emplace_back(name_, params->rgvarg[0].lVal);
        if (onEvent) onEvent();
        return S_OK;
    }
    std::function<void()> onEvent;

private:
    ~CTestSink() = default;
    std::vector<std::pair<int, LONG>>* log_;
    int name_;
};

// A sink in the sense of Advise: an object that does not answer the event interface.
class CNoSink final : public bn::com::ObjectRoot<CNoSink>, public IErrorInfo {
    BN_INTERFACE_MAP(CNoSink, IErrorInfo)

public:
    HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }

private:
    ~CNoSink() = default;
};

class ConnectionPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(bn::com::createObject(&source, &alive), S_OK);
        ASSERT_EQ(source->FindConnectionPoint(IID_DTestEvents, &point), S_OK);
    }
    CComPtr<CTestSink> sink(int name)
    {
        CComPtr<CTestSink> s;
        EXPECT_EQ(bn::com::createObject(&s, &log, name), S_OK);
        return s;
    }
    DWORD advise(CTestSink* s)
    {
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(static_cast<DTestEvents*>(s), &cookie), S_OK);
        return cookie;
    }

    bool alive = false;
    CComPtr<CTestSource> source;
    CComPtr<IConnectionPoint> point;
    std::vector<std::pair<int, LONG>> log;
};

TEST_F(ConnectionPointTest, PointsAreFoundByTheirInterfaceAndShareTheContainersCount)
{
    CComPtr<IConnectionPoint> none;
    EXPECT_EQ(source->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);
    EXPECT_EQ(source->FindConnectionPoint(IID_DTestEvents, nullptr), E_POINTER);

    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_DTestEvents);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point->GetConnectionPointContainer(&container), S_OK);
    EXPECT_EQ(static_cast<IConnectionPointContainer*>(container), static_cast<IConnectionPointContainer*>(source));

    // The point keeps the source alive, as any interface of it would.
    container.Release();
    source.Release();
    EXPECT_TRUE(alive);
    point.Release();
    EXPECT_FALSE(alive);
}

TEST_F(ConnectionPointTest, AdviseChecksItsSinkAndEventsGoToEverySinkInOrder)
{
    DWORD cookie = 5;
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    CComPtr<CNoSink> wrong;
    ASSERT_EQ(bn::com::createObject(&wrong), S_OK);
    EXPECT_EQ(point->Advise(static_cast<IErrorInfo*>(wrong), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);

    CComPtr<CTestSink> a = sink(1), b = sink(2);
    const DWORD ca = advise(a), cb = advise(b);
    EXPECT_NE(ca, cb);
    source->fire(10);
    EXPECT_EQ(log, (std::vector<std::pair<int, LONG>>{{1, 10}, {2, 10}}));

    EXPECT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    source->fire(11);
    EXPECT_EQ(log.back(), std::make_pair(2, LONG(11)));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ConnectionPointTest, SinksMayUnadviseOrReleaseTheSourceWhileTheyAreCalled)
{
    CComPtr<CTestSink> a = sink(1), b = sink(2), c = sink(3);
    const DWORD ca = advise(a), cb = advise(b);
    advise(c);
    // The first sink unadvises itself and the second; the second is skipped, the third still called.
    a->onEvent = [&] {
        point->Unadvise(ca);
        point->Unadvise(cb);
    };
    source->fire(1);
    EXPECT_EQ(log, (std::vector<std::pair<int, LONG>>{{1, 1}, {3, 1}}));
    EXPECT_EQ(source->sinks(), 1u);

    // The last sink drops the last references to the source from inside the event: the source lives
    // until the event is over, then goes.
    c->onEvent = [&] {
        point.Release();
        source.Release();
    };
    CTestSource* raw = source;
    raw->fire(2);
    EXPECT_FALSE(alive);
}

} // namespace
