// Values round trip through a server process: each goes out as an [in] argument and comes back as
// an [out] one, so both directions of the marshalling meet in one comparison.
#include "RpcFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"

#include <cmath>
#include <cstring>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace rpctest {
namespace {

// The fixture gets IRpcEcho from the same server object. Both proxies are released, in reverse
// order, before the base TearDown runs.
class MarshalTest : public RpcTest {
protected:
    void SetUp() override
    {
        server = createServer();
        ASSERT_TRUE(server);
        ASSERT_EQ(server->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)), S_OK);
    }
    void TearDown() override
    {
        echo.Release();
        server.Release();
        RpcTest::TearDown();
    }
    CComPtr<IRpcServer> server;
    CComPtr<IRpcEcho> echo;
};

// It keeps an exact byte count, so 3 bytes gives a BSTR whose length is not a whole number of
// UTF-16 units.
BSTR bytesBstr(const char* bytes, UINT size) { return SysAllocStringByteLen(bytes, size); }

// A text of `length` units that differs from one made with another `seed`.
BSTR longBstr(size_t length, unsigned seed)
{
    std::u16string text(length, u' ');
    // Each unit falls between 0x20 and 0xD01F, below the surrogate range, so every unit stands
    // alone. The `seed` shifts every unit, and i>>9 changes the pattern every 512 units. For
    // example, i=0 with seed=1 gives 0x20 + 7919 = 7951.
    for (size_t i = 0; i < length; ++i) text[i] = char16_t(0x20 + (i * 31 + seed * 7919 + (i >> 9)) % 0xD000);
    return SysAllocStringLen(text.data(), UINT(length));
}

TEST_F(MarshalTest, BstrKeepsNullEmptyAndEveryCodeUnit)
{
    struct Case {
        const char* name;
        BSTR value;
    } cases[] = {
        {"null", nullptr},
        {"empty", SysAllocString(u"")},
        {"text", SysAllocString(u"Brennic")},
        {"embedded NUL", SysAllocStringLen(u"a\0b\0", 4)},
        {"surrogate pair and lone surrogates", SysAllocStringLen(u"\xD83D\xDE00 \xD800 \xDFFF", 6)},
        {"odd byte length", bytesBstr("abc", 3)},
        {"long", longBstr(3u << 20, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR back = reinterpret_cast<BSTR>(0x1); // must be overwritten
        ASSERT_EQ(echo->EchoBstr(c.value, &back), S_OK);
        ASSERT_EQ(back == nullptr, c.value == nullptr);
        if (c.value) {
            ASSERT_EQ(SysStringByteLen(back), SysStringByteLen(c.value));
            // The comparison uses bytes over the byte length, not text, so embedded NULs and an
            // odd trailing byte count too.
            EXPECT_EQ(std::memcmp(back, c.value, SysStringByteLen(c.value)), 0);
        }
        SysFreeString(back);
        SysFreeString(c.value);
    }
}

// Long texts go out from where they are, a frame's first ones at least; short values between them
// and texts beyond those keep their places.
TEST_F(MarshalTest, ManyLongTextsInOneFrameKeepTheirOrder)
{
    constexpr LONG kCount = 150;
    // Items with i%3==2 are numbers, i%3==1 are "short", and i%3==0 are long texts of 65536+i
    // units. For example, i=0 is 65536 units, i=1 is "short", i=2 is the number 2, and i=3 is
    // 65539 units.
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, kCount);
    ASSERT_TRUE(list);
    VARIANT* items = nullptr;
    ASSERT_EQ(SafeArrayAccessData(list, reinterpret_cast<void**>(&items)), S_OK);
    for (LONG i = 0; i < kCount; ++i) {
        if (i % 3 == 2) {
            items[i].vt = VT_I4;
            items[i].lVal = i;
        } else {
            items[i].vt = VT_BSTR;
            items[i].bstrVal = i % 3 ? SysAllocString(u"short") : longBstr((64u << 10) + size_t(i), unsigned(i));
        }
    }
    // The array is unlocked before it goes out. It is locked again only for the comparison and
    // unlocked before VariantClear destroys it.
    SafeArrayUnaccessData(list);
    VARIANT v, back;
    VariantInit(&v);
    VariantInit(&back);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = list;
    // The whole list crosses as one VARIANT holding an array, so all the long texts travel in a
    // single call.
    ASSERT_EQ(echo->EchoVariant(v, &back), S_OK);
    ASSERT_EQ(back.vt, VT_ARRAY | VT_VARIANT);
    VARIANT* got = nullptr;
    ASSERT_EQ(SafeArrayAccessData(back.parray, reinterpret_cast<void**>(&got)), S_OK);
    ASSERT_EQ(SafeArrayAccessData(list, reinterpret_cast<void**>(&items)), S_OK);
    for (LONG i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].vt, items[i].vt);
        if (items[i].vt == VT_I4)
            EXPECT_EQ(got[i].lVal, i);
        else
            EXPECT_TRUE(bn::com::bstrView(got[i].bstrVal) == bn::com::bstrView(items[i].bstrVal));
    }
    SafeArrayUnaccessData(list);
    SafeArrayUnaccessData(back.parray);
    // Clearing `back` frees the returned copy and its BSTRs. Clearing `v` frees `list`.
    VariantClear(&back);
    VariantClear(&v);
}

TEST_F(MarshalTest, VariantBoolKeepsItsExactValue)
{
    // Values other than 0 and -1 must not be normalised. `back` starts at 7 so a missing write
    // shows.
    for (VARIANT_BOOL value : {VARIANT_BOOL(-1), VARIANT_BOOL(0), VARIANT_BOOL(1), VARIANT_BOOL(0x1234)}) {
        VARIANT_BOOL back = 7;
        ASSERT_EQ(echo->EchoBool(value, &back), S_OK);
        EXPECT_EQ(back, value);
    }
}

TEST_F(MarshalTest, ScalarsDatesGuidsAndRecordsKeepTheirBits)
{
    BYTE b = 0;
    SHORT s = 0;
    LONG l = 0;
    int64_t h = 0;
    double d = 0;
    // These are the limits of each type. The int64 is -(2^53+1), which a double cannot hold
    // exactly, so any pass through double would change it. The smallest long is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int literal.
    ASSERT_EQ(echo->EchoNumbers(0xFE, -32768, -2147483647 - 1, INT64_C(-9007199254740993), -0.0, &b, &s, &l, &h, &d),
              S_OK);
    EXPECT_EQ(b, 0xFE);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(l, -2147483647 - 1);
    EXPECT_EQ(h, INT64_C(-9007199254740993));
    // -0.0 equals 0, so only signbit shows that the sign survived.
    EXPECT_TRUE(d == 0 && std::signbit(d));

    for (DATE date : {0.0, -1.25, 45000.999988426, std::nan("")}) {
        DATE back = 1;
        ASSERT_EQ(echo->EchoDate(date, &back), S_OK);
        // The check compares bytes, so a NaN, which never equals itself, is tested too, as are the
        // low fraction bits.
        EXPECT_EQ(std::memcmp(&back, &date, sizeof date), 0);
    }

    GUID back{};
    ASSERT_EQ(echo->EchoGuid(CLSID_RpcTestServer, &back), S_OK);
    EXPECT_EQ(back, CLSID_RpcTestServer);

    TESTBOX box{-1, 2, 2147483647, -2147483647 - 1}, boxBack{};
    ASSERT_EQ(echo->EchoBox(box, &boxBack), S_OK);
    EXPECT_EQ(std::memcmp(&box, &boxBack, sizeof box), 0);
}

TEST_F(MarshalTest, VariantsOfEveryCarriedType)
{
    CComPtr<CTestCallback> local = makeCallback();
    struct Case {
        const char* name;
        VARTYPE vt;
        int64_t bits;
    } cases[] = {
        {"empty", VT_EMPTY, 0},       {"null", VT_NULL, 0},          {"i2", VT_I2, -2},
        {"i4", VT_I4, 123456789},     {"bool 1", VT_BOOL, 1},        {"bool -1", VT_BOOL, 0xFFFF},
        {"error", VT_ERROR, int64_t(DISP_E_PARAMNOTFOUND)},         {"ui1", VT_UI1, 0xAB},
        {"i8", VT_I8, INT64_C(-5)}, {"r8", VT_R8, INT64_C(0x400921FB54442D18)},
        {"date", VT_DATE, INT64_C(0x40E5F3C000000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT v, back;
        VariantInit(&v);
        v.vt = c.vt;
        // The 8 bytes are filled first, then narrow types are masked to their width. For example,
        // i2 -2 becomes 0xFFFE and the upper bytes are zero.
        std::memcpy(&v.llVal, &c.bits, sizeof c.bits);
        if (c.vt == VT_I2 || c.vt == VT_BOOL) v.llVal = c.bits & 0xFFFF;
        if (c.vt == VT_UI1) v.llVal = c.bits & 0xFF;
        if (c.vt == VT_I4 || c.vt == VT_ERROR) v.llVal = c.bits & 0xFFFFFFFF;
        ASSERT_EQ(echo->EchoVariant(v, &back), S_OK);
        EXPECT_EQ(back.vt, c.vt);
        // Only the type's own width is compared, since the bytes above it are not part of the
        // value.
        const size_t size = c.vt == VT_I2 || c.vt == VT_BOOL ? 2 : c.vt == VT_UI1 ? 1 : c.vt == VT_I4 || c.vt == VT_ERROR ? 4 : 8;
        EXPECT_EQ(std::memcmp(&back.llVal, &v.llVal, size), 0);
        VariantClear(&back);
    }

    VARIANT text, back;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringLen(u"x\0y", 3);
    ASSERT_EQ(echo->EchoVariant(text, &back), S_OK);
    ASSERT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(back.bstrVal), std::u16string_view(u"x\0y", 3));
    VariantClear(&back);
    VariantClear(&text);

    // An object of this process goes out in a VARIANT and comes home as itself.
    VARIANT object;
    VariantInit(&object);
    object.vt = VT_UNKNOWN;
    object.punkVal = static_cast<IRpcCallback*>(local);
    ASSERT_EQ(echo->EchoVariant(object, &back), S_OK);
    ASSERT_EQ(back.vt, VT_UNKNOWN);
    CComPtr<IUnknown> identity;
    // COM identity is the IUnknown pointer, so the returned value is compared with that, not with
    // the IRpcCallback pointer placed in the VARIANT.
    local->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    EXPECT_EQ(back.punkVal, identity.p);
    VariantClear(&back);

    // References cross only as Invoke's arguments: the call fails before anything is sent.
    LONG referenced = 5;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &referenced;
    // The VARIANT still holds a reference to the local `referenced`, and the call is refused.
    EXPECT_EQ(echo->EchoVariant(reference, &back), DISP_E_BADVARTYPE);
    // `back` is still VT_EMPTY from the VariantClear above, so nothing was written on refusal.
    EXPECT_EQ(back.vt, VT_EMPTY);
}

TEST_F(MarshalTest, InterfaceReferencesInBothDirections)
{
    CComPtr<CTestCallback> local = makeCallback();
    CComPtr<IUnknown> localIdentity;
    local->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&localIdentity));

    // client -> server -> client: the very same object, not a proxy of a proxy
    CComPtr<IUnknown> back;
    ASSERT_EQ(echo->EchoUnknown(localIdentity, &back), S_OK);
    // The raw pointers match, so the client got its own object back.
    EXPECT_EQ(back.p, localIdentity.p);

    // server -> client -> server: the server finds its own object again
    CComPtr<IRpcChild> child;
    ASSERT_EQ(server->Child(&child), S_OK);
    VARIANT_BOOL same = VARIANT_FALSE;
    ASSERT_EQ(server->SameObject(child, child, &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE);
    // `server` and `echo` are two interfaces of one server object, so they count as the same. The
    // child is a different object.
    ASSERT_EQ(server->SameObject(server, echo, &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE);
    ASSERT_EQ(server->SameObject(server, child, &same), S_OK);
    EXPECT_EQ(same, VARIANT_FALSE);

    CComPtr<IUnknown> none;
    ASSERT_EQ(echo->EchoUnknown(nullptr, &none), S_OK);
    EXPECT_FALSE(none);
}

TEST_F(MarshalTest, ByteBlocksAndNullOutPointers)
{
    std::vector<BYTE> data(3u << 20);
    // The byte pattern changes every 4096 bytes, so the data does not repeat every 256. For
    // example, i=4096 gives 28672 + 1, which is byte 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i * 7 + (i >> 12));
    ASSERT_EQ(echo->SetBlock(data.data(), UINT(data.size())), S_OK);
    BYTE* block = nullptr;
    UINT size = 0;
    ASSERT_EQ(echo->GetBlock(&block, &size), S_OK);
    ASSERT_EQ(size, data.size());
    EXPECT_EQ(std::memcmp(block, data.data(), size), 0);
    // The block from GetBlock belongs to the caller and is freed with GlobalFree.
    GlobalFree(block);

    // An empty block crosses as size 0.
    ASSERT_EQ(echo->SetBlock(nullptr, 0), S_OK);
    ASSERT_EQ(echo->GetBlock(&block, &size), S_OK);
    EXPECT_EQ(size, 0u);
    GlobalFree(block);
    EXPECT_EQ(echo->SetBlock(nullptr, 5), E_POINTER); // a length without a block never leaves

    // The callee sees a null [out] pointer as the caller passed it.
    VARIANT_BOOL isNull = VARIANT_FALSE;
    // With nullptr the server sees a null [out] pointer. With a real pointer it writes "here" into
    // it.
    ASSERT_EQ(echo->OutIsNull(nullptr, &isNull), S_OK);
    EXPECT_EQ(isNull, VARIANT_TRUE);
    CComBSTR text;
    ASSERT_EQ(echo->OutIsNull(&text, &isNull), S_OK);
    EXPECT_EQ(isNull, VARIANT_FALSE);
    EXPECT_EQ(bn::com::bstrView(text), u"here");
}

TEST_F(MarshalTest, BrennicInterfaceRoundTrip)
{
    CComPtr<IDocumentProperties> properties;
    ASSERT_EQ(server->Properties(&properties), S_OK);
    ASSERT_EQ(properties->put_Author(CComBSTR(u"Ann")), S_OK);
    // A null BSTR is stored and comes back as empty text.
    ASSERT_EQ(properties->put_Keywords(nullptr), S_OK);
    CComBSTR author, keywords;
    ASSERT_EQ(properties->get_Author(&author), S_OK);
    ASSERT_EQ(properties->get_Keywords(&keywords), S_OK);
    EXPECT_EQ(bn::com::bstrView(author), u"Ann");
    EXPECT_TRUE(bn::com::bstrView(keywords).empty());
    VARIANT_BOOL sync = 0;
    ASSERT_EQ(properties->get_SyncMode(&sync), S_OK);
    EXPECT_EQ(sync, VARIANT_TRUE);

    // The generated proxy answers late-bound calls from its own tables, then calls through the channel.
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"Author");
    ASSERT_EQ(properties->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A property get takes no arguments. The result comes back as a VT_BSTR holding the author set
    // above.
    ASSERT_EQ(properties->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(result.bstrVal), u"Ann");
    VariantClear(&result);
}

} // namespace
} // namespace rpctest
