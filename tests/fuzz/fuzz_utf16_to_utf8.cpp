// fuzz-libs: bnxml
// A document's UTF-16 text converted in pieces as it inflates: the first byte chooses where the
// pieces split, the rest is the text. The document parsed must be the one the parser makes of the
// whole text at once, and a failed parse must fail alike.
#include "platform/xml/Utf16ToUtf8.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::string shown(const pugi::xml_document& doc, const pugi::xml_parse_result& result)
{
    if (!result) return "error " + std::to_string(result.status) + " at " + std::to_string(result.offset);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t step = size_t(data[0]) + 1;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    pugi::xml_document whole;
    const std::string expected = shown(whole, whole.load_buffer(text, length, kOptions, pugi::encoding_utf16_le));

    bn::xml::Utf16ToUtf8 pieces;
    for (size_t at = 0; at < length; at += step)
        if (!pieces.append(text + at, std::min(step, length - at))) return 0;
    pugi::xml_document doc;
    const std::string got = shown(doc, pieces.parse(doc, kOptions));
    if (got != expected) std::abort();
    return 0;
}
