#include "Addapters/xml/CDocumentFile.h"

#include "common/MaxTaskDepth.h"
#include "common/OpenRefusal.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace
{

// As the DOM helpers parse: blank-only notes and descriptions are text.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

} // namespace

std::string_view CDocumentFile::BaseName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

bool CDocumentFile::IsZipContainer(std::u16string_view path)
{
    if (path.size() < 3) return false;
    std::u16string_view last = path.substr(path.size() - 3);
    char16_t lower[3];
    for (size_t i = 0; i < 3; ++i)
        lower[i] = (last[i] >= u'A' && last[i] <= u'Z') ? char16_t(last[i] - u'A' + u'a') : last[i];
    return std::u16string_view(lower, 3) == u"bnp";
}

std::u16string CDocumentFile::AttachmentEntryName(std::u16string_view storedName)
{
    std::u16string name(AttachmentFolder);
    name += storedName;
    return name;
}

bool CDocumentFile::InflationIsSane(uint64_t inflated, uint64_t archiveSize, uint64_t allowance)
{
    if (inflated > MaxInflatedTotal) return false;
    return inflated <= allowance || archiveSize >= (inflated + MaxInflationRatio - 1) / MaxInflationRatio;
}

bool CDocumentFile::Open(std::u16string_view path)
{
    Close();
    m_problem.clear();
    const std::string narrow = bn::com::utf16ToUtf8(path);
    if (narrow.empty()) return false;
    m_bZipped = IsZipContainer(path);
    const bool read = m_bZipped ? OpenArchive(narrow) : OpenPlain(narrow);
    if (!read) Close();
    return read;
}

bool CDocumentFile::OpenPlain(const std::string& path)
{
    const pugi::xml_parse_result parsed = bn::xml::loadRegularFile(m_document, path, kParseOptions, pugi::encoding_auto);
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
        return RefuseUnreadable(path);
    if (!parsed) return RefuseParse(parsed);
    return CheckStructure();
}

bool CDocumentFile::RefuseUnreadable(const std::string& path)
{
    // A file that is there and may be read but does not open is a damaged one.
    const std::u16string problem = FileAccessProblem(bn::com::utf8ToUtf16(path));
    if (!problem.empty()) return Refuse(problem);
    if (m_bZipped) return Refuse(u"The archive is damaged or incomplete: its table of contents cannot be read.");
    return Refuse(u"The file cannot be read.");
}

bool CDocumentFile::RefuseParse(const pugi::xml_parse_result& parsed)
{
    return Refuse(u"The document is damaged: " + bn::com::utf8ToUtf16(parsed.description()) + u" at character " +
                  bn::com::utf8ToUtf16(std::to_string(parsed.offset)) + u".");
}

bool CDocumentFile::Refuse(std::u16string problem)
{
    m_problem = std::move(problem);
    return false;
}

std::u16string CDocumentFile::SizeText(uint64_t bytes)
{
    const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return bn::com::utf8ToUtf16(text);
}

uint64_t CDocumentFile::ExcessiveInflation(uint64_t documentSize, uint64_t totalSize, uint64_t archiveSize)
{
    if (!InflationIsSane(documentSize, archiveSize, FreeDocumentInflation)) return documentSize;
    if (!InflationIsSane(totalSize, archiveSize, FreeInflation)) return totalSize;
    return 0;
}

bool CDocumentFile::RefuseInflation(uint64_t inflated)
{
    return Refuse(u"The file would unpack to " + SizeText(inflated) + u" from " + SizeText(m_archive.archiveSize()) +
                  u", far more than a document holds. It is damaged or made to exhaust the memory, and is not opened.");
}

bool CDocumentFile::OpenArchive(const std::string& path)
{
    if (m_archive.open(path) != bn::zip::Error::None) return RefuseUnreadable(path);
    const std::string documentEntry = bn::com::utf16ToUtf8(DocumentEntry);
    bn::zip::EntryInfo info;
    if (m_archive.find(documentEntry, info) != bn::zip::Error::None)
        return Refuse(u"The archive holds no document (no entry \"" + std::u16string(DocumentEntry) + u"\").");
    if (info.uncompressedSize > MaxDocumentSize)
        return Refuse(u"The document is larger than " + SizeText(MaxDocumentSize) + u" and is not opened.");
    if (const uint64_t excess = ExcessiveInflation(info.uncompressedSize, 0, m_archive.archiveSize()))
        return RefuseInflation(excess);
    bn::zip::Bytes bytes;
    if (const bn::zip::Error error = m_archive.extract(documentEntry, MaxDocumentSize, bytes);
        error != bn::zip::Error::None)
        return Refuse(u"The archive is damaged: its entry \"" + std::u16string(DocumentEntry) +
                      u"\" cannot be read (" + bn::com::utf8ToUtf16(bn::zip::errorText(error)) + u").");
    // The entry begins with the byte-order mark; the text after it is UTF-16LE. Parsing in place
    // spares a copy of the whole text: the parser converts it into a buffer of its own, so the
    // bytes are not needed afterwards.
    if (bytes.size() < 2) return Refuse(u"The archive's document is empty.");
    const pugi::xml_parse_result parsed =
        m_document.load_buffer_inplace(bytes.data() + 2, bytes.size() - 2, kParseOptions, pugi::encoding_utf16_le);
    if (!parsed) return RefuseParse(parsed);
    bytes.clear();
    return CheckStructure() && CheckAttachments(info.uncompressedSize);
}

bool CDocumentFile::CheckStructure()
{
    // The topics exactly as the reader makes them, walked with a stack of their own: a hostile
    // document may nest far deeper than the call stack allows.
    m_topicCount = 0;
    std::vector<std::pair<pugi::xml_node, int>> pending;
    for (const pugi::xml_node project : m_document.children("project"))
        for (const pugi::xml_node tasks : project.children("tasks"))
            for (const pugi::xml_node topic : tasks.children())
                if (topic.type() == pugi::node_element) pending.emplace_back(topic, 1);
    while (!pending.empty()) {
        const auto [topic, depth] = pending.back();
        pending.pop_back();
        if (depth > MaxTaskDepth)
            return Refuse(u"Its topics are nested deeper than " + bn::com::utf8ToUtf16(std::to_string(MaxTaskDepth)) +
                          u" levels.");
        ++m_topicCount;
        for (const pugi::xml_node child : topic.children())
            if (child.type() == pugi::node_element && BaseName(child) == "task") pending.emplace_back(child, depth + 1);
    }
    return true;
}

namespace
{
// Entry names are looked up without regard to ASCII case, so duplicates are found the same way.
std::u16string FoldedName(std::u16string name)
{
    for (char16_t& c : name)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return name;
}
} // namespace

bool CDocumentFile::CheckAttachments(uint64_t documentSize)
{
    // Every "attachments" element, at any depth, names its entries in the "file_name" of its
    // children. Only the archive's index is consulted: nothing is inflated before the sizes of all
    // the entries the document will read were weighed. The walk is iterative: a hostile document
    // may nest deeply.
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(CDocumentFile& file) : file(file) {}
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element || BaseName(node) != "attachments") return true;
            for (const pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const std::u16string stored = bn::com::utf8ToUtf16(child.attribute("file_name").value());
                bn::zip::EntryInfo info;
                if (file.m_archive.find(bn::com::utf16ToUtf8(AttachmentEntryName(stored)), info) != bn::zip::Error::None)
                    continue;
                // Every save stores each attachment under a name of its own. A document that names one
                // stored entry twice would be inflated and copied once per reference: a small file could
                // then fill the memory, so it is refused like any other bad file.
                if (!found.insert(FoldedName(stored)).second) {
                    file.m_problem = u"The archive is damaged: the document names its attachment \"" + stored +
                                     u"\" twice.";
                    return false;
                }
                if (info.uncompressedSize <= MaxAttachmentSize) inflated += info.uncompressedSize;
            }
            return true;
        }
        CDocumentFile& file;
        std::set<std::u16string> found;
        uint64_t inflated = 0;
    } walker(*this);
    walker.inflated = documentSize;
    if (!m_document.traverse(walker)) return false;
    const uint64_t excess = ExcessiveInflation(documentSize, walker.inflated, m_archive.archiveSize());
    return excess == 0 || RefuseInflation(excess);
}

void CDocumentFile::Close()
{
    m_archive.close();
    m_document.reset();
    m_bZipped = false;
    m_topicCount = 0;
}

CDocumentFile::Entry CDocumentFile::ReadAttachment(std::u16string_view storedName, bn::zip::Bytes& bytes)
{
    bytes.clear();
    if (!m_bZipped || !m_archive.isOpen()) return Entry::Missing;
    const std::string entry = bn::com::utf16ToUtf8(AttachmentEntryName(storedName));
    switch (m_archive.extract(entry, MaxAttachmentSize, bytes)) {
    case bn::zip::Error::None:
        return Entry::Found;
    case bn::zip::Error::NotFound:
        return Entry::Missing;
    case bn::zip::Error::TooLarge:
        return Entry::TooLarge;
    default:
        return Entry::Damaged;
    }
}
