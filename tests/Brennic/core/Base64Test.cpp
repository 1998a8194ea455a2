// Base64 of the note drawings against the RFC 4648 vectors, and the lenient decoding rules.
#include "Brennic/core/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Encode(const std::string& bytes)
{
    std::u16string text;
    EncodeBase64(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), text);
    return text;
}

std::string Decode(const std::u16string& text)
{
    std::vector<BYTE> buffer(text.size() + 1, 0xEE);
    size_t count = 99;
    DecodeBase64(text, buffer.data(), count);
    EXPECT_LE(count, text.size());
    return std::string(buffer.begin(), buffer.begin() + long(count));
}

} // namespace

TEST(Base64, KnownVectors)
{
    const std::pair<std::string, std::u16string> vectors[] = {
        {"", u""},          {"f", u"Zg=="},         {"fo", u"Zm8="},         {"foo", u"Zm9v"},
        {"foob", u"Zm9vYg=="}, {"fooba", u"Zm9vYmE="}, {"foobar", u"Zm9vYmFy"}, {"abc", u"YWJj"},
        {"ab", u"YWI="},    {"a", u"YQ=="},         {"\xFB\xFF", u"+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(text, Encode(bytes)) << bytes;
        EXPECT_EQ(bytes, Decode(text)) << bytes;
    }
}

TEST(Base64, EncodingAppends)
{
    std::u16string text = u"x:";
    const BYTE bytes[] = {'a'};
    EncodeBase64(bytes, 1, text);
    EXPECT_EQ(u"x:YQ==", text);
}

TEST(Base64, AllByteValuesRoundTrip)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    EXPECT_EQ(bytes, Decode(Encode(bytes)));
}

TEST(Base64, DecodingIsLenient)
{
    EXPECT_EQ("abc", Decode(u"YWJjZ"));    // only whole groups of four
    EXPECT_EQ("ab", Decode(u"YWI=YWJj"));  // the first padding ends it
    EXPECT_EQ("", Decode(u"YWJ"));
    EXPECT_EQ(std::string(3, '\0'), Decode(u"!!!!"));  // outside the alphabet counts as 0
    // Only the low 8 bits of a character choose its value: U+0159 reads as 'Y'.
    EXPECT_EQ("abc", Decode(u"\u0159WJj"));
}
