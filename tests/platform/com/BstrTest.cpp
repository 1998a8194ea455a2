#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/win/ProcessFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

namespace
{

using bn::com::bstrView;
using bn::com::CComBSTR;

uint32_t prefixOf(BSTR b)
{
    uint32_t cb;
    std::memcpy(&cb, reinterpret_cast<const char*>(b) - 4, 4);
    return cb;
}

struct AllocCase {
    const char* name;
    std::function<BSTR()> make;
    bool null;
    UINT byteLength;
    std::u16string text; // the whole characters
};

TEST(Bstr, AllocationKeepsLengthNullEmptyAndTerminator)
{
    const AllocCase cases[] = {
        {"null text", [] { return SysAllocString(nullptr); }, true, 0, u""},
        {"empty text", [] { return SysAllocString(u""); }, false, 0, u""},
        {"plain", [] { return SysAllocString(u"abc"); }, false, 6, u"abc"},
        {"embedded NUL", [] { return SysAllocStringLen(u"a\0b", 3); }, false, 6, std::u16string(u"a\0b", 3)},
        {"length without text", [] { return SysAllocStringLen(nullptr, 2); }, false, 4, std::u16string(2, u'\0')},
        {"null text, zero length", [] { return SysAllocStringLen(nullptr, 0); }, false, 0, u""},
        {"odd byte length", [] { return SysAllocStringByteLen("abc", 3); }, false, 3, u"\x6261"},
        {"one byte", [] { return SysAllocStringByteLen("x", 1); }, false, 1, u""},
        {"bytes without source", [] { return SysAllocStringByteLen(nullptr, 5); }, false, 5, std::u16string(2, u'\0')},
        {"surrogate pair from UTF-8", [] { return bn::com::allocBstrUtf8("a\xF0\x9F\x98\x80"); }, false, 6,
         u"a\xD83D\xDE00"},
        {"empty view", [] { return bn::com::allocBstr(std::u16string_view()); }, false, 0, u""},
    };
    for (const AllocCase& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR b = c.make();
        EXPECT_EQ(b == nullptr, c.null);
        EXPECT_EQ(SysStringByteLen(b), c.byteLength);
        EXPECT_EQ(SysStringLen(b), c.byteLength / 2);
        EXPECT_EQ(bstrView(b), c.text);
        if (b) {
            EXPECT_EQ(prefixOf(b), c.byteLength) << "4-byte byte-length prefix in front of the text";
            const auto* bytes = reinterpret_cast<const char*>(b);
            EXPECT_EQ(bytes[c.byteLength], 0);
            EXPECT_EQ(bytes[c.byteLength + 1], 0) << "a NUL character follows even an odd byte length";
        }
        SysFreeString(b);
    }
}

TEST(Bstr, ReallocationReplacesKeepsAndReadsFromItself)
{
    BSTR b = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocString(&b, b + 6)) << "text inside the old string";
    EXPECT_EQ(bstrView(b), u"world");
    ASSERT_TRUE(SysReAllocStringLen(&b, nullptr, 3)) << "no text keeps what fits";
    EXPECT_EQ(bstrView(b), u"wor");
    ASSERT_TRUE(SysReAllocStringLen(&b, nullptr, 5)) << "growing without text fills with NUL";
    EXPECT_EQ(bstrView(b), std::u16string(u"wor\0\0", 5));
    ASSERT_TRUE(SysReAllocStringLen(&b, u"x\0y", 3));
    EXPECT_EQ(bstrView(b), std::u16string(u"x\0y", 3));
    ASSERT_TRUE(SysReAllocString(&b, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 0u);
    SysFreeString(b);

    BSTR fromNull = nullptr;
    ASSERT_TRUE(SysReAllocString(&fromNull, u"new"));
    EXPECT_EQ(bstrView(fromNull), u"new");
    SysFreeString(fromNull);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(nullptr);
}

TEST(Utf, ConversionsHandlePairsAndBrokenSequences)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case decode[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"}, // U+10FFFF
        {"\xFF"
         "A",
         u"\xFFFD"
         "A"}, // never a lead byte
        {"\xE2\x82"
         "A",
         u"\xFFFD"
         "A"},                                             // truncated: one replacement
        {"\xC0\xAF", u"\xFFFD\xFFFD"},                     // overlong
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"}, // above U+10FFFF
        {"\xED\xA0\x80", u"\xD800"},                       // an encoded surrogate passes through
        {"\x80", u"\xFFFD"},
        {"\xE2\x82", u"\xFFFD"},
    };
    for (const Case& c : decode)
        EXPECT_EQ(bn::com::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;

    const Case encode[] = {
        {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
        {"\xEF\xBF\xBD"
         "x",
         u"\xD800x"},                                  // lone high surrogate
        {"x\xEF\xBF\xBD", u"x\xDC00"},                 // lone low surrogate
        {"\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDE00\xD83D"}, // reversed pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : encode)
        EXPECT_EQ(bn::com::utf16ToUtf8(c.utf16), c.utf8);
}

// The UTF-8 of a text that the conversion frees: the same as the UTF-8 of a copy, a pair that
// straddles a piece of a long text given back as it goes included; a null text is empty.
TEST(Utf, TakeUtf8GivesTheSameUtf8AsAConversionOfACopy)
{
    constexpr size_t kPiece = (size_t(1) << 20) / sizeof(char16_t); // units read between two give-backs
    std::u16string straddling(3 * kPiece, u'a');
    for (size_t i = 0; i < straddling.size(); i += 97)
        straddling[i] = i % 2 ? u'\u00E9' : u'\u65E5';
    for (const size_t at : {kPiece - 1, kPiece, 2 * kPiece + 1}) {
        straddling[at] = u'\xD83D';
        straddling[at + 1] = u'\xDE00';
    }
    straddling.back() = u'\xD800'; // a lone surrogate ends it
    const std::u16string texts[] = {u"", u"plain", u"a\xD83D\xDE00z", u"x\xDC00", std::u16string(u"a\0b", 3), straddling};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(bn::com::takeUtf8(bn::com::allocBstr(text)), bn::com::utf16ToUtf8(text));
    }
    EXPECT_EQ(bn::com::takeUtf8(nullptr), "");
    CComBSTR owned(u"gr\u00FC\u00DF");
    EXPECT_EQ(owned.takeUtf8(), "gr\xC3\xBC\xC3\x9F");
    EXPECT_TRUE(!owned) << "the text is gone";
}

// A long text converted by takeUtf8 is not held whole beside its UTF-8: the most memory the process
// holds grows by far less than the UTF-8 takes (a whole conversion, then a free, adds all of it).
TEST(Utf, TakeUtf8OfALongTextHoldsLittleBesideIt)
{
    constexpr size_t kChars = size_t(64) << 20;
    BSTR text = bn::com::allocBstrToFill(UINT(kChars * sizeof(char16_t)));
    ASSERT_NE(text, nullptr);
    std::fill_n(text, kChars, u'x');
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const long before = bn::win::peakMemoryKb();
    const std::string utf8 = bn::com::takeUtf8(text);
    const long grown = bn::win::peakMemoryKb() - before;
    ASSERT_EQ(kChars, utf8.size());
    EXPECT_LT(grown, long(kChars / 1024 / 4)) << "kB beside the text";
}

TEST(Memory, TaskMemoryAndGlobalBlocks)
{
    void* p = CoTaskMemAlloc(0);
    EXPECT_NE(p, nullptr);
    p = CoTaskMemRealloc(p, 4);
    std::memcpy(p, "abc", 4);
    p = CoTaskMemRealloc(p, 4096);
    EXPECT_STREQ(static_cast<char*>(p), "abc");
    EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);
    CoTaskMemFree(nullptr);

    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), nullptr);

    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(ComBstr, KeepsNullApartFromEmptyAndCopiesExactly)
{
    CComBSTR none;
    CComBSTR empty(u"");
    EXPECT_TRUE(!none);
    EXPECT_FALSE(!empty);
    EXPECT_TRUE(none == empty) << "compared as text, null is empty";
    BSTR copy = none.Copy();
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(empty.CopyTo(&copy), S_OK);
    EXPECT_NE(copy, nullptr);
    SysFreeString(copy);

    CComBSTR odd;
    odd.Attach(SysAllocStringByteLen("abc", 3));
    CComBSTR oddCopy(odd);
    EXPECT_EQ(oddCopy.ByteLength(), 3u);
    EXPECT_EQ(std::memcmp(oddCopy.m_str, "abc", 3), 0);

    CComBSTR text("gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(text.view(), u"gr\u00FC\u00DF");
    EXPECT_EQ(text.toUtf8(), "gr\xC3\xBC\xC3\x9F");
    text += u"e";
    text += CComBSTR(std::u16string(u"\0!", 2));
    EXPECT_EQ(text.view(), std::u16string(u"gr\u00FC\u00DFe\0!", 7));
    text.AppendBSTR(text.m_str); // appending itself reads before it frees
    EXPECT_EQ(text.Length(), 14u);
    EXPECT_TRUE(CComBSTR(u"a") < CComBSTR(u"b"));
    EXPECT_TRUE(CComBSTR(u"a") != u"b");

    BSTR detached = text.Detach();
    EXPECT_TRUE(!text);
    SysFreeString(detached);

    CComBSTR grown;
    grown += u"";
    EXPECT_FALSE(!grown) << "appending to null gives a string";
}

} // namespace
