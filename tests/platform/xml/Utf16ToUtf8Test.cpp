#include "platform/xml/Utf16ToUtf8.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::string bytesOf(const std::vector<char16_t>& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

// The document as text, or the parser's complaint.
std::string shown(const pugi::xml_document& doc, const pugi::xml_parse_result& result)
{
    if (!result) return std::string("error: ") + result.description() + " at " + std::to_string(result.offset);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string parsedByPugi(const std::string& bytes)
{
    pugi::xml_document doc;
    const auto result = doc.load_buffer(bytes.data(), bytes.size(), kOptions, pugi::encoding_utf16_le);
    return shown(doc, result);
}

std::string parsedInPieces(const std::string& bytes, const std::vector<size_t>& cuts)
{
    bn::xml::Utf16ToUtf8 text;
    size_t at = 0;
    for (size_t cut : cuts) {
        EXPECT_TRUE(text.append(bytes.data() + at, cut - at));
        at = cut;
    }
    EXPECT_TRUE(text.append(bytes.data() + at, bytes.size() - at));
    pugi::xml_document doc;
    const auto result = text.parse(doc, kOptions);
    return shown(doc, result);
}

} // namespace

TEST(Utf16ToUtf8, ParsesAsTheParserDoesWhereverThePiecesSplit)
{
    // Every width of UTF-8, a pair, and the unpaired surrogates the parser drops.
    const std::vector<std::vector<char16_t>> documents = {
        {u'<', u'r', u' ', u'a', u'=', u'"', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'"', u'>', u'x', 0x7FF, 0x800, u'<',
         u'/', u'r', u'>'},
        {u'<', u'r', u'>', 0xD83D, u'a', 0xDE00, u'b', 0xDBFF, 0xDFFF, 0xD800, u'<', u'/', u'r', u'>'},
        {u'<', u'r', u'>', u'a', u'<', u'/', u'r', u'>', 0xD800},
        {u'<', u'r', u'>', u'<', u'/', u'x', u'>'}, // not well-formed: the same complaint at the same place
    };
    for (const auto& units : documents) {
        std::string bytes = bytesOf(units);
        const std::string expected = parsedByPugi(bytes);
        EXPECT_EQ(parsedInPieces(bytes, {}), expected);
        for (size_t cut = 1; cut < bytes.size(); ++cut)
            EXPECT_EQ(parsedInPieces(bytes, {cut}), expected) << "cut at byte " << cut;
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < bytes.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(parsedInPieces(bytes, everyByte), expected);
        // A trailing odd byte is no unit.
        bytes += 'z';
        EXPECT_EQ(parsedInPieces(bytes, {bytes.size() - 1}), expected);
    }
}

TEST(Utf16ToUtf8, EmptyTextIsNoDocument)
{
    bn::xml::Utf16ToUtf8 text;
    pugi::xml_document doc;
    EXPECT_EQ(text.parse(doc, kOptions).status, pugi::status_no_document_element);
    EXPECT_TRUE(text.append("<", 1));
    EXPECT_EQ(text.parse(doc, kOptions).status, pugi::status_no_document_element);
}
