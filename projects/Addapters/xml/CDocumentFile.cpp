#include "Addapters/xml/CDocumentFile.h"

#include "common/MaxTaskDepth.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <set>
#include <cstring>

namespace
{

// As the DOM helpers parse: blank-only notes and descriptions are text.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Whether the reader makes a topic of the element: every child element of `tasks` and every `task`
// below one. Any `task` element counts, wherever it is, so the count never falls short.
bool isTopicElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element &&
           (CDocumentFile::BaseName(node) == "task" || std::strcmp(node.parent().name(), "tasks") == 0);
}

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

bool CDocumentFile::Open(std::u16string_view path)
{
    Close();
    const std::string narrow = bn::com::utf16ToUtf8(path);
    if (narrow.empty()) return false;
    m_bZipped = IsZipContainer(path);
    const bool read = m_bZipped ? OpenArchive(narrow) : bn::xml::loadFile(m_document, narrow) && CheckNesting();
    if (!read) Close();
    return read;
}

bool CDocumentFile::OpenArchive(const std::string& path)
{
    if (m_archive.open(path) != bn::zip::Error::None) return false;
    std::vector<char> bytes;
    if (m_archive.extract(bn::com::utf16ToUtf8(DocumentEntry), MaxDocumentSize, bytes) != bn::zip::Error::None)
        return false;
    // The entry begins with the byte-order mark; the text after it is UTF-16LE. Parsing in place
    // spares a copy of the whole text: the parser converts it into a buffer of its own, so the
    // bytes are not needed afterwards.
    if (bytes.size() < 2) return false;
    const pugi::xml_parse_result parsed =
        m_document.load_buffer_inplace(bytes.data() + 2, bytes.size() - 2, kParseOptions, pugi::encoding_utf16_le);
    if (!parsed) return false;
    std::vector<char>().swap(bytes);
    return CheckNesting() && CheckAttachments();
}

bool CDocumentFile::CheckNesting() const
{
    // Iterative, as the document may nest far deeper than the stack allows: down to the first
    // child, else on to the next sibling of the node or of its nearest ancestor that has one.
    int depth = 0;
    pugi::xml_node node = m_document.first_child();
    while (node) {
        if (isTopicElement(node) && ++depth > MaxTaskDepth) return false;
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        for (;;) {
            if (isTopicElement(node)) --depth;
            if (const pugi::xml_node next = node.next_sibling()) {
                node = next;
                break;
            }
            node = node.parent();
            if (node.type() == pugi::node_document) return true;
        }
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

bool CDocumentFile::CheckAttachments()
{
    // Every "attachments" element, at any depth, names its entries in the "file_name" of its
    // children. The walk is iterative: a hostile document may nest deeply.
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(CDocumentFile& file) : file(file) {}
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element || BaseName(node) != "attachments") return true;
            for (const pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const std::u16string stored = bn::com::utf8ToUtf16(child.attribute("file_name").value());
                const Entry entry = file.ReadAttachment(stored, scratch);
                if (entry == Entry::Bad) return false;
                // Every save stores each attachment under a name of its own. A document that names one
                // stored entry twice would be inflated and copied once per reference: a small file could
                // then fill the memory, so it is refused like any other bad file.
                if (entry == Entry::Found && !found.insert(FoldedName(stored)).second) return false;
            }
            return true;
        }
        CDocumentFile& file;
        std::vector<char> scratch;
        std::set<std::u16string> found;
    } walker(*this);
    return m_document.traverse(walker);
}

void CDocumentFile::Close()
{
    m_archive.close();
    m_document.reset();
    m_bZipped = false;
}

CDocumentFile::Entry CDocumentFile::ReadAttachment(std::u16string_view storedName, std::vector<char>& bytes)
{
    bytes.clear();
    if (!m_bZipped || !m_archive.isOpen()) return Entry::Missing;
    const std::string entry = bn::com::utf16ToUtf8(AttachmentEntryName(storedName));
    switch (m_archive.extract(entry, MaxAttachmentSize, bytes)) {
    case bn::zip::Error::None:
        return Entry::Found;
    case bn::zip::Error::NotFound:
        return Entry::Missing;
    default:
        return Entry::Bad;
    }
}
