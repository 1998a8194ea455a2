/*
 * Reads a template's display name by one of two routes. A path ending in "bnp" opens a zip
 * archive, extracts its "Document.xml" entry under kMaxTemplateDocument and decodes it in
 * ReadTemplateNameFromEntry. Any other path is read whole up to the same bound and parsed with
 * pugixml's encoding detection. Every route ends in parse, which takes the name attribute of the
 * document's last top-level node. On any failure the result is false and `name` is left as it was.
 */
#include "Brennic/panes/TemplateName.h"

#include "platform/com/Bstr.h"
#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace
{

// Only the name attribute is wanted: no whitespace nodes, no comments, no processing instructions,
// so the document's last child is its document element.
constexpr unsigned kParseOptions = pugi::parse_default;

bool nameOfLastChild(const pugi::xml_document& doc, std::u16string& name)
{
    // An empty document gives a null node here; its attribute is empty, so the answer is false.
    const pugi::xml_node last = doc.last_child();
    const pugi::xml_attribute a = last.attribute("name");
    if (!a) return false;
    name = bn::com::utf8ToUtf16(a.value());
    return true;
}

bool parse(const void* data, size_t size, pugi::xml_encoding encoding, std::u16string& name)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size, kParseOptions, encoding)) return false;
    return nameOfLastChild(doc, name);
}

bool endsWithBnp(const std::string& path)
{
    // A path of fewer than three characters cannot end in "bnp"; only those three characters are
    // compared, not a preceding dot.
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == "bnp";
}

bool readBounded(const std::filesystem::path& path, std::vector<char>& out)
{
    std::error_code ec;
    // The error_code overload keeps a missing file or a directory from throwing; either one just
    // gives false.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte over the bound tells a file at the bound from a larger one.
    out.resize(static_cast<size_t>(kMaxTemplateDocument) + 1);
    // With the bound 32 MiB this asks for 33554433 bytes. A file of exactly 33554432 bytes passes
    // and one byte more is refused. A short file only sets eof and fail, so only bad counts as a
    // read error.
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > kMaxTemplateDocument || in.bad()) return false;
    out.resize(got);
    return true;
}

bool nameFromArchive(bn::zip::ZipReader& zip, std::u16string& name)
{
    std::vector<char> entry;
    // The entry is extracted with the same bound, so a large entry is refused before it is
    // decoded.
    if (zip.extract("Document.xml", kMaxTemplateDocument, entry) != bn::zip::Error::None) return false;
    return ReadTemplateNameFromEntry(entry.data(), entry.size(), name);
}

} // namespace

bool ReadTemplateNameFromEntry(const void* data, size_t size, std::u16string& name)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // After a UTF-8 byte-order mark the text runs to the first zero byte. For example, EF BB BF
    // '<' 'a' '/' '>' 00 gives a length of 4.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        const auto* end = static_cast<const unsigned char*>(std::memchr(bytes + 3, 0, size - 3));
        const size_t length = end ? static_cast<size_t>(end - bytes) - 3 : size - 3;
        return parse(bytes + 3, length, pugi::encoding_utf8, name);
    }
    // Otherwise the first two bytes are skipped as the byte-order mark without being checked, so
    // fewer than two bytes give false.
    if (size < 2) return false;
    // Whole code units only: an odd last byte is no character.
    const size_t units = (size - 2) / 2;
    std::u16string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        // Low byte first: the bytes 3C 00 give '<'.
        const char16_t c = static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return parse(text.data(), text.size() * sizeof(char16_t), pugi::encoding_utf16_le, name);
}

bool ReadTemplateName(const void* data, size_t size, bool zipped, std::u16string& name)
{
    if (!zipped) {
        if (size > kMaxTemplateDocument) return false;
        // encoding_auto lets pugixml pick the encoding from a byte-order mark or the XML
        // declaration.
        return parse(data, size, pugi::encoding_auto, name);
    }
    bn::zip::ZipReader zip;
    if (zip.openMemory(data, size) != bn::zip::Error::None) return false;
    return nameFromArchive(zip, name);
}

bool GetTemplateName(const std::filesystem::path& path, std::u16string& name)
{
    if (endsWithBnp(path.string())) {
        bn::zip::ZipReader zip;
        if (zip.open(path.string()) != bn::zip::Error::None) return false;
        return nameFromArchive(zip, name);
    }
    std::vector<char> bytes;
    if (!readBounded(path, bytes)) return false;
    return ReadTemplateName(bytes.data(), bytes.size(), false, name);
}
