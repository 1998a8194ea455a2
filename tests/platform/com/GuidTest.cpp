/*
 * Checks GUID text handling: formatting to the braced 38-character form and parsing it back
 * without regard to case. It also checks that malformed text is rejected with the output left
 * untouched, and that CoCreateGuid produces distinct version-4 values.
 */
#include "platform/com/Guid.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

const GUID kSample = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

TEST(Guid, TextRoundTrip)
{
    // 38 characters plus the terminating NUL; StringFromGUID2 returns a count that includes the
    // NUL.
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(kSample, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{1CF2B120-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0) << "no room for the NUL";
    EXPECT_EQ(bn::com::guidToUtf8(kSample), "{1CF2B120-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(bn::com::guidToString(kSample), u"{1CF2B120-547D-101B-8E65-08002B2BD119}");

    CLSID parsed{};
    ASSERT_EQ(CLSIDFromString(u"{1cf2b120-547d-101b-8e65-08002b2bd119}", &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    IID iid{};
    ASSERT_EQ(IIDFromString(text, &iid), S_OK);
    EXPECT_EQ(iid, kSample);
    EXPECT_EQ(bn::com::guidFromUtf8("{1CF2B120-547D-101B-8E65-08002B2BD119}"), kSample);
}

TEST(Guid, BadTextsAreRejected)
{
    // Each text breaks one rule. The last three hold non-ASCII characters, which must be refused
    // even where their low byte would be a valid digit.
    const char16_t* bad[] = {
        u"",
        u"1CF2B120-547D-101B-8E65-08002B2BD119",    // no braces
        u"{1CF2B120-547D-101B-8E65-08002B2BD11}",   // one digit short
        u"{1CF2B120-547D-101B-8E65-08002B2BD1190}", // one digit too many
        u"{1CF2B120-547D-101B-8E6508-002B2BD119}",  // dash misplaced
        u"{1CF2B120-547D-101B-8E65-08002B2BD11G}",  // not a hex digit
        u"{1CF2B120 547D-101B-8E65-08002B2BD119}",
        u"{1CF2B120-547D-101B-8E65-08002B2BD119}x",
        u"{+CF2B120-547D-101B-8E65-08002B2BD119}",
        u"{\u0131CF2B120-547D-101B-8E65-08002B2BD119}", // low byte '1', not a digit
        u"{1CF2B120-547D-101B-8E65-08002B2BD11\uFF19}", // full-width nine
        u"{1CF2B120-547D-101B-8E65-08002B2BD11\u00C1}",
    };
    for (const char16_t* text : bad) {
        // Starting from kSample proves that a failed parse leaves the output untouched. The IID
        // parser reports E_INVALIDARG where the CLSID parser reports CO_E_CLASSSTRING.
        CLSID out = kSample;
        EXPECT_EQ(CLSIDFromString(text, &out), CO_E_CLASSSTRING) << bn::com::utf16ToUtf8(text);
        EXPECT_EQ(out, kSample) << "untouched on failure";
        IID iid;
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
        EXPECT_FALSE(bn::com::guidFromString(text).has_value());
    }
}

TEST(Guid, CreatedGuidsAreVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The version, 4, sits in the top four bits of Data3, and the top two bits of Data4[0]
        // must be binary 10. Requiring 64 distinct strings catches a generator that repeats.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(bn::com::guidToUtf8(g)).second);
    }
}

} // namespace
