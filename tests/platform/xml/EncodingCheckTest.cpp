// The first byte of an XML text that is no character of its encoding, in each encoding pugixml
// reports.
#include "platform/xml/EncodingCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using bn::xml::firstInvalidByte;

TEST(EncodingCheck, FindsTheFirstByteThatIsNoCharacter)
{
    const struct {
        const char* what;
        std::string bytes;
        pugi::xml_encoding encoding;
        std::optional<size_t> expected;
    } cases[] = {
        {"UTF-8 of every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", pugi::encoding_utf8, std::nullopt},
        {"a stray continuation byte", "ab\x80", pugi::encoding_utf8, 2},
        {"a lead byte that never starts one", "a\xFF", pugi::encoding_utf8, 1},
        {"an overlong form", "a\xE0\x80\xAF", pugi::encoding_utf8, 1},
        {"a surrogate", "ab\xED\xB0\x80", pugi::encoding_utf8, 2},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", pugi::encoding_utf8, 0},
        {"cut short at the end", "ab\xE2\x82", pugi::encoding_utf8, 2},
        {"a UTF-16LE pair", std::string("a\0\x3D\xD8\x00\xDE", 6), pugi::encoding_utf16_le, std::nullopt},
        {"a UTF-16BE lone high half", std::string("\0a\xD8\x3D\0b", 6), pugi::encoding_utf16_be, 2},
        {"a UTF-16LE lone low half", std::string("a\0\x00\xDC", 4), pugi::encoding_utf16_le, 2},
        {"half a UTF-16 unit", std::string("a\0b", 3), pugi::encoding_utf16_le, 2},
        {"UTF-32BE in range", std::string("\0\x01\xF6\x00", 4), pugi::encoding_utf32_be, std::nullopt},
        {"UTF-32LE beyond U+10FFFF", std::string("a\0\0\0\0\0\x11\0", 8), pugi::encoding_utf32_le, 4},
        {"UTF-32LE surrogate", std::string("\0\xD8\0\0", 4), pugi::encoding_utf32_le, 0},
        {"Latin-1: every byte", "\x80\xFF", pugi::encoding_latin1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, firstInvalidByte(c.bytes.data(), c.bytes.size(), c.encoding));
    }
}

} // namespace
