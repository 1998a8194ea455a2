// The OIds of MindManager's XML text to topic GUIDs and back.
#include "common/MmOid.h"

#include <gtest/gtest.h>

namespace
{

constexpr char16_t kGuidA[] = u"{0E806665-0ACD-451E-9C1F-686632119B0B}";
constexpr char16_t kGuidB[] = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";

TEST(MmOid, TheSixteenBytesOfTheGuidInBase64AndBack)
{
    // The GUID's fields as they lie in memory, the first three little-endian.
    EXPECT_EQ("MyIRAFVEd2aImaq7zN3u/w==", OidFromGuid(u"{00112233-4455-6677-8899-aabbccddeeff}"));
    EXPECT_EQ(kGuidB, GuidFromOid("MyIRAFVEd2aImaq7zN3u/w=="));
    EXPECT_EQ(kGuidB, GuidFromOid("MyIRAFVEd2aImaq7zN3u/w"));          // without its padding
    EXPECT_EQ(kGuidB, GuidFromOid(" MyIRAFVEd2a\r\nImaq7zN3u/w==\t")); // wrapped
    EXPECT_EQ(u"{0E806664-0ACD-451E-9C1F-68663211B4B0}", GuidFromOid("ZGaADs0KHkWcH2hmMhG0sA=="));
    EXPECT_EQ(kGuidA, GuidFromOid(OidFromGuid(kGuidA)));
    for (const char* bad : {"", "MyIRAFVEd2aImaq7zN3u/w=", "MyIRAFVEd2aImaq7zN3u/w===", "MyIRAFVEd2aImaq7zN3u/",
                            "MyIRAFVEd2aImaq7zN3u/wAA", "MyIRAFVEd2aImaq7zN3u!w==", "MyIRAFVEd2aImaq7zN3u/w=A"})
        EXPECT_EQ(u"", GuidFromOid(bad)) << bad;
    EXPECT_EQ("", OidFromGuid(u"not a guid"));
}

} // namespace
