/*
 * Exercises the library's COM object base: interface maps, reference counting, creation with a
 * final-construct step, an extra-interface hook, class factories, module locks and aggregation.
 * The test classes mix several interfaces, including a derived interface listed under an alias and
 * a dual interface that answers IDispatch. They share a Counters record with the test, so
 * destruction can be observed after the object is gone. The fixture records the module lock count
 * first and requires every test to return to it.
 */
#include "platform/com/Object.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct ITestA : IUnknown {
    virtual HRESULT Which(LONG* out) = 0;
};
// Derives from ITestA, so one vtable can answer both IIDs.
struct ITestA2 : ITestA {
    virtual HRESULT Second() = 0;
};
struct ITestB : IUnknown {
    virtual HRESULT WhichB(LONG* out) = 0;
};
struct ITestDual : IDispatch {
    virtual HRESULT Dual(LONG* out) = 0;
};
struct ITestTearOff : IUnknown {
    virtual HRESULT Torn(LONG* out) = 0;
};

// The test IIDs differ only in their last byte.
const IID IID_ITestA = {0x11111111, 0, 0, {1, 0, 0, 0, 0, 0, 0, 1}};
const IID IID_ITestA2 = {0x11111111, 0, 0, {1, 0, 0, 0, 0, 0, 0, 2}};
const IID IID_ITestB = {0x11111111, 0, 0, {1, 0, 0, 0, 0, 0, 0, 3}};
const IID IID_ITestDual = {0x11111111, 0, 0, {1, 0, 0, 0, 0, 0, 0, 4}};
const IID IID_ITestTearOff = {0x11111111, 0, 0, {1, 0, 0, 0, 0, 0, 0, 5}};

} // namespace

BN_IID_OF(ITestA);
BN_IID_OF(ITestA2);
BN_IID_OF(ITestB);
BN_IID_OF(ITestDual);
BN_IID_OF(ITestTearOff);

namespace
{

using bn::com::CComPtr;
using bn::com::Module;

// Stands in for the generated IDispatchImpl: derives from the interface, answers IDispatch's four.
template <class I> struct DispatchImplStub : I {
    // Reports no type information. The other three IDispatch members return E_NOTIMPL.
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// Lives in the test, so the counts stay readable after the object is destroyed.
struct Counters {
    int destroyed = 0;
    int finalReleased = 0;
};

class CThing final : public bn::com::ObjectRoot<CThing>,
                     public ITestB,
                     public ITestA2,
                     public DispatchImplStub<ITestDual>
{
    // ITestB comes first and becomes the object's identity, which is why IUnknown answers with
    // ITestB's pointer. The Alias entry answers IID_ITestA through the ITestA2 base, and ITestDual
    // also answers IID_IDispatch, as the first test checks.
    BN_INTERFACE_MAP(CThing, ITestB, ITestA2, bn::com::Alias<ITestA, ITestA2>, ITestDual)

    explicit CThing(Counters* counters, HRESULT constructResult = S_OK)
        : counters(counters), constructResult(constructResult)
    {
    }
    // Returns the result given to the constructor, so a test can make creation fail.
    HRESULT finalConstruct() { return constructResult; }
    // Runs when the last reference goes. onTeardown lets a test act on the object at that moment.
    void finalRelease()
    {
        ++counters->finalReleased;
        if (onTeardown) onTeardown(this);
    }
    HRESULT queryExtraInterface(REFIID riid, void** ppv);

    HRESULT Which(LONG* out) override { return *out = 1, S_OK; }
    HRESULT Second() override { return S_OK; }
    HRESULT WhichB(LONG* out) override { return *out = 2, S_OK; }
    HRESULT Dual(LONG* out) override { return *out = 3, S_OK; }

    std::function<void(CThing*)> onTeardown;

  private:
    // Private, so the object can only end through Release.
    ~CThing() { ++counters->destroyed; }
    Counters* counters;
    HRESULT constructResult;
};

// A tear-off: its own object that keeps the owner alive and answers the owner's identity.
class CTearOff final : public bn::com::ObjectRoot<CTearOff>, public ITestTearOff
{
    BN_INTERFACE_MAP(CTearOff, ITestTearOff)
    explicit CTearOff(CThing* owner) : owner(owner) {}
    // Any IID outside the tear-off's own map is passed to the owner, so a query on the tear-off
    // can reach the owner's interfaces.
    HRESULT queryExtraInterface(REFIID riid, void** ppv) { return owner->QueryInterface(riid, ppv); }
    HRESULT Torn(LONG* out) override { return *out = 4, S_OK; }

  private:
    ~CTearOff() = default;
    // This reference keeps the owner alive for as long as the tear-off lives.
    CComPtr<CThing> owner;
};

HRESULT CThing::queryExtraInterface(REFIID riid, void** ppv)
{
    // Each request builds a new tear-off that holds this object. Any other unmapped IID gets a
    // null pointer and E_NOINTERFACE.
    if (riid == IID_ITestTearOff) return bn::com::createInstance<CTearOff>(riid, ppv, this);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

class CPlain final : public bn::com::ObjectRoot<CPlain>, public ITestB
{
    BN_INTERFACE_MAP(CPlain, ITestB)
    HRESULT WhichB(LONG* out) override { return *out = 7, S_OK; }

  private:
    ~CPlain() = default;
};

// An object that may live inside another, and the outer object that holds one.
class CPart final : public bn::com::ObjectRoot<CPart>, public ITestB
{
    BN_INTERFACE_MAP(CPart, ITestB)

  public:
    // Lets the class factory create this object inside an outer object. CPlain lacks this flag and
    // is refused aggregation.
    static constexpr bool bnAggregatable = true;
    HRESULT WhichB(LONG* out) override { return *out = 8, S_OK; }

  private:
    ~CPart() = default;
};

class CWhole final : public bn::com::ObjectRoot<CWhole>, public ITestA
{
    BN_INTERFACE_MAP(CWhole, ITestA)

  public:
    HRESULT Which(LONG* out) override { return *out = 1, S_OK; }
    // Unmapped IIDs are forwarded to the part, which is how the part's ITestB is reached through
    // the whole.
    HRESULT queryExtraInterface(REFIID riid, void** ppv)
    {
        *ppv = nullptr;
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    // Drops the single reference on the inner unknown, so the part ends together with the whole.
    void finalRelease()
    {
        if (inner) inner->Release();
    }
    IUnknown* inner = nullptr; // the part's inner unknown, one reference

  private:
    ~CWhole() = default;
};

// Releases at once and returns the pointer only for comparison. The caller's own reference keeps
// the object alive.
IUnknown* identity(IUnknown* p)
{
    IUnknown* u = nullptr;
    EXPECT_EQ(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    u->Release();
    return u;
}

class ObjectTest : public ::testing::Test
{
  protected:
    // Every live object holds a module lock, so a leaked object shows up as a lock count above the
    // baseline.
    void SetUp() override { baseline = Module::lockCount(); }
    void TearDown() override { EXPECT_EQ(Module::lockCount(), baseline); }
    Counters counters;
    LONG baseline = 0;
};

TEST_F(ObjectTest, QueryInterfaceAnswersEveryEntryWithOneIdentity)
{
    CComPtr<CThing> thing;
    ASSERT_EQ(bn::com::createObject(&thing, &counters), S_OK);

    struct Case {
        const IID* iid;
        LONG which; // what the answered pointer reports, 0 = not called
    };
    // IID_IUnknown yields the ITestB face (2), since that is the identity. IID_IDispatch yields
    // the dual face (3).
    const Case cases[] = {{&IID_ITestA, 1},    {&IID_ITestA2, 1},   {&IID_ITestB, 2},
                          {&IID_ITestDual, 3}, {&IID_IDispatch, 3}, {&IID_IUnknown, 2}};
    IUnknown* const self = identity(static_cast<ITestA*>(thing.p));
    EXPECT_EQ(self, static_cast<IUnknown*>(static_cast<ITestB*>(thing.p))) << "identity is the first entry";
    for (const Case& c : cases) {
        void* pv = nullptr;
        ASSERT_EQ(thing->QueryInterface(*c.iid, &pv), S_OK) << bn::com::guidToUtf8(*c.iid);
        auto* unk = static_cast<IUnknown*>(pv);
        EXPECT_EQ(identity(unk), self);
        LONG which = 0;
        if (*c.iid == IID_ITestA || *c.iid == IID_ITestA2)
            static_cast<ITestA*>(pv)->Which(&which);
        else if (*c.iid == IID_ITestDual || *c.iid == IID_IDispatch)
            static_cast<ITestDual*>(pv)->Dual(&which);
        else
            static_cast<ITestB*>(pv)->WhichB(&which);
        EXPECT_EQ(which, c.which) << bn::com::guidToUtf8(*c.iid);
        unk->Release();
    }

    // The non-null sentinel shows that a failed query nulls the output. A null output pointer
    // gives E_POINTER.
    void* pv = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->QueryInterface(IID_IClassFactory, &pv), E_NOINTERFACE);
    EXPECT_EQ(pv, nullptr);
    EXPECT_EQ(thing->QueryInterface(IID_ITestB, nullptr), E_POINTER);
}

TEST_F(ObjectTest, ReferenceCountDestroysOnceAtZero)
{
    CThing* raw = nullptr;
    ASSERT_EQ(bn::com::createObject(&raw, &counters), S_OK);
    // Each live object holds one module lock.
    EXPECT_EQ(Module::lockCount(), baseline + 1);
    // createObject hands back one reference, so AddRef returns 2. The query adds a third
    // reference, and each Release returns the new count until 0 destroys the object.
    EXPECT_EQ(raw->AddRef(), 2u);
    ITestB* b = nullptr;
    ASSERT_EQ(raw->QueryInterface(IID_ITestB, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_EQ(b->Release(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(counters.destroyed, 0);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(counters.finalReleased, 1);
}

TEST_F(ObjectTest, TeardownSurvivesNestedAddRefAndRelease)
{
    CThing* raw = nullptr;
    ASSERT_EQ(bn::com::createObject(&raw, &counters), S_OK);
    // The hook adds and drops references after the count has already reached zero. Reaching zero
    // again must not run finalRelease or the destructor a second time.
    raw->onTeardown = [](CThing* self) {
        // What a destructor does when it hands itself to a helper that holds it briefly.
        CComPtr<ITestB> again(self);
        ITestA* a = nullptr;
        self->QueryInterface(IID_ITestA, reinterpret_cast<void**>(&a));
        a->Release();
    };
    raw->Release();
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(counters.finalReleased, 1);
}

TEST_F(ObjectTest, FailedFinalConstructDestroysAndReportsItsResult)
{
    CThing* raw = reinterpret_cast<CThing*>(1);
    // The failure from finalConstruct is returned as is. The sentinel output is overwritten with
    // null, and the half-made object is destroyed.
    EXPECT_EQ(bn::com::createObject(&raw, &counters, E_ACCESSDENIED), E_ACCESSDENIED);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(counters.destroyed, 1);
}

TEST_F(ObjectTest, ExtraInterfaceHookServesTearOff)
{
    CComPtr<CThing> thing;
    ASSERT_EQ(bn::com::createObject(&thing, &counters), S_OK);
    CComPtr<ITestTearOff> torn;
    ASSERT_EQ(thing->QueryInterface(IID_ITestTearOff, reinterpret_cast<void**>(&torn)), S_OK);
    LONG which = 0;
    torn->Torn(&which);
    EXPECT_EQ(which, 4);
    // The owner and the tear-off each hold a module lock.
    EXPECT_EQ(Module::lockCount(), baseline + 2);
    CComPtr<ITestB> back;
    ASSERT_EQ(torn.QueryInterface(&back), S_OK);
    EXPECT_EQ(back.p, static_cast<ITestB*>(thing.p));
    // The tear-off's owner reference and back both still hold the owner, so it lives until both
    // are gone.
    thing.Release();
    EXPECT_EQ(counters.destroyed, 0) << "the tear-off keeps its owner";
    torn.Release();
    back.Release();
    EXPECT_EQ(counters.destroyed, 1);
}

TEST_F(ObjectTest, ClassFactoryCreatesRefusesAggregationAndLocksServer)
{
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(bn::com::getClassObject<CPlain>(IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // canUnloadNow is S_OK only when no locks are held, so its expected value depends on the
    // baseline.
    EXPECT_EQ(Module::lockCount(), baseline) << "a class object alone does not hold the module";
    EXPECT_EQ(Module::canUnloadNow(), baseline == 0 ? S_OK : S_FALSE);

    void* pv = reinterpret_cast<void*>(1);
    // Passing an outer unknown to a class without bnAggregatable is refused. Asking for an
    // interface the new object lacks fails, and that object is destroyed again, leaving the lock
    // count unchanged.
    EXPECT_EQ(factory->CreateInstance(factory, IID_ITestB, &pv), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(pv, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestA, &pv), E_NOINTERFACE);
    EXPECT_EQ(pv, nullptr);
    EXPECT_EQ(Module::lockCount(), baseline) << "the refused object is gone";

    CComPtr<ITestB> b;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestB, reinterpret_cast<void**>(&b)), S_OK);
    LONG which = 0;
    b->WhichB(&which);
    EXPECT_EQ(which, 7);
    EXPECT_EQ(Module::lockCount(), baseline + 1);
    EXPECT_EQ(Module::canUnloadNow(), S_FALSE);
    b.Release();

    // LockServer adds one module lock and then removes it.
    factory->LockServer(TRUE);
    EXPECT_EQ(Module::lockCount(), baseline + 1);
    factory->LockServer(FALSE);
    EXPECT_EQ(Module::lockCount(), baseline);
}

TEST_F(ObjectTest, QIPtrAsksForItsInterface)
{
    CComPtr<CThing> thing;
    ASSERT_EQ(bn::com::createObject(&thing, &counters), S_OK);
    bn::com::CComQIPtr<ITestDual> dual(static_cast<ITestB*>(thing.p));
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual.p, static_cast<ITestDual*>(thing.p));
    // Asking any face for IUnknown returns the identity, the ITestB pointer. IsEqualObject treats
    // dual and thing as one object.
    bn::com::CComQIPtr<IUnknown> unk(static_cast<ITestA*>(thing.p));
    EXPECT_EQ(unk.p, static_cast<IUnknown*>(static_cast<ITestB*>(thing.p)));
    bn::com::CComQIPtr<IClassFactory> none(static_cast<ITestB*>(thing.p));
    EXPECT_FALSE(none);
    EXPECT_TRUE(thing.IsEqualObject(dual));
}

// An aggregated part: reached through the whole, it answers the whole's identity and count, and goes
// with the whole. Only IUnknown may be asked for when a part is made inside another object.
TEST_F(ObjectTest, AnAggregatedPartSharesTheIdentityAndLifeOfItsWhole)
{
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(bn::com::getClassObject<CPart>(IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CComPtr<CWhole> whole;
    ASSERT_EQ(bn::com::createObject(&whole), S_OK);
    void* pv = reinterpret_cast<void*>(1);
    // A part created inside another object may only be asked for IUnknown. Any other IID is
    // refused and the output is nulled.
    EXPECT_EQ(factory->CreateInstance(static_cast<ITestA*>(whole), IID_ITestB, &pv), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(pv, nullptr);
    // The inner unknown is stored in whole->inner as the single reference that finalRelease later
    // drops.
    ASSERT_EQ(factory->CreateInstance(static_cast<ITestA*>(whole), IID_IUnknown, reinterpret_cast<void**>(&whole->inner)),
              S_OK);
    EXPECT_EQ(identity(whole->inner), whole->inner) << "the inner unknown answers IUnknown with itself";

    CComPtr<ITestB> part;
    ASSERT_EQ(whole->QueryInterface(IID_ITestB, reinterpret_cast<void**>(&part)), S_OK);
    LONG which = 0;
    part->WhichB(&which);
    EXPECT_EQ(which, 8);
    EXPECT_EQ(identity(part), identity(static_cast<ITestA*>(whole))) << "the part's faces delegate to the whole";
    CComPtr<ITestA> back;
    EXPECT_EQ(part->QueryInterface(IID_ITestA, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back.p, static_cast<ITestA*>(whole));
    // AddRef returns the new count, so subtracting one gives the whole's current count. The part's
    // AddRef must then report that same count plus one.
    const ULONG wholeCount = whole->AddRef() - 1;
    whole->Release();
    EXPECT_EQ(part->AddRef(), wholeCount + 1) << "the part counts on the whole";
    part->Release();
    back.Release();
    part.Release();

    // The whole and its part each hold a lock, and both end when the whole's last reference goes.
    EXPECT_EQ(Module::lockCount(), baseline + 2);
    whole.Release();
    EXPECT_EQ(Module::lockCount(), baseline) << "the part went with its whole";
}

} // namespace
