#include "Addapters/xml/CDocumentFile.h"

#include "Addapters/xml/TopicCounter.h"
#include "common/MaxTaskCount.h"
#include "common/MaxTaskDepth.h"
#include "common/OpenRefusal.h"
#include "platform/com/Bstr.h"
#include "platform/win/SaveFile.h"
#include "platform/xml/Dom.h"
#include "platform/xml/Utf16ToUtf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <utility>

namespace
{

// As the DOM helpers parse: blank-only notes and descriptions are text.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Entry names are looked up without regard to ASCII case, so duplicates are found the same way.
std::u16string FoldedName(std::u16string name)
{
    for (char16_t& c : name)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return name;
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

CDocumentFile::Entry CDocumentFile::InflationBudget::Take(const bn::zip::EntryInfo& entry, bool document)
{
    const uint64_t inflated = entry.uncompressedSize;
    if (entry.compressedSize > m_archiveSize - m_packed) return Entry::Bomb;
    if (!InflatesBelievably(inflated, entry.compressedSize)) return Entry::Bomb;
    const uint64_t memory = inflated * (document ? DocumentMemoryFactor : 1);
    if (m_memory + memory > MaxOpenMemory) return Entry::OverMemory;
    m_memory += memory;
    m_packed += entry.compressedSize;
    return Entry::Found;
}

const bn::zip::EntryInfo* CDocumentFile::ExcessiveEntry(const std::vector<bn::zip::EntryInfo>& entries,
                                                        uint64_t archiveSize)
{
    InflationBudget budget(archiveSize);
    const std::u16string document = FoldedName(std::u16string(DocumentEntry));
    for (const bn::zip::EntryInfo& entry : entries)
        if (budget.Take(entry, FoldedName(bn::com::utf8ToUtf16(entry.name)) == document) != Entry::Found) return &entry;
    return nullptr;
}

bool CDocumentFile::Open(std::u16string_view path)
{
    Close();
    m_problem.clear();
    const std::string narrow = bn::com::utf16ToUtf8(path);
    if (narrow.empty()) return false;
    m_bZipped = IsZipContainer(path);
    bool read = false;
    if (m_bZipped) {
        read = OpenArchive(narrow);
    } else {
        bn::xml::FileRefusal why = bn::xml::FileRefusal::None;
        read = bn::xml::loadFile(m_document, narrow, MaxDocumentSize, why) ? CheckStructure(nullptr) : RefuseFile(why);
    }
    if (!read) {
        Close();
        PointToRecoveryCopy(narrow);
        // Only the reasons found before reading are left: a missing file above all.
        if (m_problem.empty()) m_problem = FileAccessProblem(path);
    }
    return read;
}

void CDocumentFile::PointToRecoveryCopy(const std::string& path)
{
    if (m_problem.empty()) return; // missing, not damaged
    if (const std::string note = bn::win::interruptedSaveNote(path, "document"); !note.empty())
        m_problem += u" " + bn::com::utf8ToUtf16(note);
}

bool CDocumentFile::RefuseFile(bn::xml::FileRefusal why)
{
    switch (why) {
    case bn::xml::FileRefusal::NotAFile:
        return Refuse(u"It is a folder or a device, not a file.");
    case bn::xml::FileRefusal::Unreadable:
        return Refuse(u"The file cannot be read: there is no permission to read it, or reading it failed.");
    case bn::xml::FileRefusal::Empty:
        return Refuse(u"The file is empty.");
    case bn::xml::FileRefusal::TooLarge:
        return Refuse(u"The document is larger than " + SizeText(MaxDocumentSize) + u" and is not opened.");
    case bn::xml::FileRefusal::NotXml:
        return Refuse(u"The file is damaged or not a document: its XML is not well-formed.");
    case bn::xml::FileRefusal::Missing:
    case bn::xml::FileRefusal::None:
        break;
    }
    return false;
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

bool CDocumentFile::RefuseInflation(const bn::zip::EntryInfo& entry)
{
    return Refuse(u"The file would unpack to " + SizeText(entry.uncompressedSize) + u" from " +
                  SizeText(entry.compressedSize) +
                  u", far more than a document holds. It is damaged or made to exhaust the memory, and is not opened.");
}

bool CDocumentFile::OpenArchive(const std::string& path)
{
    bn::xml::FileRefusal why = bn::xml::FileRefusal::None;
    if (m_archive.open(path) != bn::zip::Error::None) {
        // Say why as a bare file would be refused, where that is the reason.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return false;
        if (!S_ISREG(st.st_mode)) why = bn::xml::FileRefusal::NotAFile;
        else if (st.st_size == 0) why = bn::xml::FileRefusal::Empty;
        else if (::access(path.c_str(), R_OK) != 0) why = bn::xml::FileRefusal::Unreadable;
        else return Refuse(u"The file is damaged or not a document: it is not a complete zip archive.");
        return RefuseFile(why);
    }
    const std::string documentEntry = bn::com::utf16ToUtf8(DocumentEntry);
    bn::zip::EntryInfo info;
    if (m_archive.find(documentEntry, info) != bn::zip::Error::None)
        return Refuse(u"The file is damaged or not a document: the archive holds no \"Document.xml\".");
    if (info.uncompressedSize > MaxDocumentSize)
        return Refuse(u"The document is larger than " + SizeText(MaxDocumentSize) + u" and is not opened.");
    InflationBudget budget(m_archive.archiveSize());
    if (budget.Take(info, true) != Entry::Found) return RefuseInflation(info);
    // The entry begins with the byte-order mark; the text after it is UTF-16LE. It is converted
    // to UTF-8 piece by piece as it inflates, into the block the parser takes over, so neither
    // the whole UTF-16 text nor a second copy of the document is ever held. Its topics are counted
    // on the way: one more than a map holds ends the reading there.
    bn::xml::Utf16ToUtf8 text;
    TopicCounter topics;
    size_t skip = 2;
    uint64_t inflated = 0;
    const bn::zip::Error error = m_archive.extract(documentEntry, MaxDocumentSize, [&](const char* data, size_t size) {
        inflated += size;
        const size_t skipped = std::min(skip, size);
        skip -= skipped;
        const size_t before = text.size();
        if (!text.append(data + skipped, size - skipped)) return false;
        topics.Feed(text.data() + before, text.size() - before);
        return !topics.Sure() || (topics.Count() <= size_t(MaxTaskCount) && topics.Deepest() <= uint64_t(MaxTaskDepth));
    });
    // A count the counter is not sure of never refuses: the parsed tree counts again.
    if (topics.Sure() && topics.Deepest() > uint64_t(MaxTaskDepth)) return RefuseDepth();
    if (topics.Sure() && topics.Count() > size_t(MaxTaskCount)) return RefuseTopicCount();
    if (error != bn::zip::Error::None)
        return Refuse(u"The archive is damaged: its entry \"" + std::u16string(DocumentEntry) +
                      u"\" cannot be read (" + bn::com::utf8ToUtf16(bn::zip::errorText(error)) + u").");
    if (inflated < 2) return RefuseFile(bn::xml::FileRefusal::NotXml);
    const pugi::xml_parse_result parsed = text.parse(m_document, kParseOptions);
    if (!parsed) return RefuseParse(parsed);
    return CheckStructure(&budget);
}

bool CDocumentFile::RefuseDepth()
{
    return Refuse(u"Its topics nest deeper than " + bn::com::utf8ToUtf16(std::to_string(MaxTaskDepth)) +
                  u" levels, more than a map holds.");
}

bool CDocumentFile::RefuseTopicCount()
{
    const std::u16string most = bn::com::utf8ToUtf16(std::to_string(MaxTaskCount));
    return Refuse(u"The document holds more than " + most + u" topics; a map holds at most " + most +
                  u". It is not opened.");
}

bool CDocumentFile::CheckStructure(InflationBudget* budget)
{
    // One walk over the topics exactly as the reader makes them, in the order it reads them: their
    // count, their depth and, in an archive, the entries their attachments name. The walk follows
    // the tree's links, not the call stack: a hostile document may nest far deeper than that allows.
    m_topicCount = 0;
    std::set<std::u16string> named;
    for (const pugi::xml_node project : m_document.children("project")) {
        for (const pugi::xml_node tasks : project.children("tasks")) {
            for (pugi::xml_node first = tasks.first_child(); first; first = first.next_sibling()) {
                if (first.type() != pugi::node_element) continue;
                pugi::xml_node topic = first;
                pugi::xml_node child = topic.first_child();
                int depth = 1;
                ++m_topicCount;
                while (true) {
                    if (child) {
                        if (child.type() == pugi::node_element) {
                            const std::string_view name = BaseName(child);
                            if (name == "task") {
                                if (++depth > MaxTaskDepth) return RefuseDepth();
                                ++m_topicCount;
                                topic = child;
                                child = topic.first_child();
                                continue;
                            }
                            if (budget && name == "attachments") WeighAttachments(child, *budget, named);
                        }
                        child = child.next_sibling();
                        continue;
                    }
                    if (topic == first) break;
                    child = topic.next_sibling();
                    topic = topic.parent();
                    --depth;
                }
            }
        }
    }
    if (m_topicCount > size_t(MaxTaskCount)) return RefuseTopicCount();
    return true;
}

void CDocumentFile::WeighAttachments(const pugi::xml_node attachments, InflationBudget& budget,
                                     std::set<std::u16string>& named)
{
    // Each child names its entry in "file_name". Only the archive's index is consulted: nothing is
    // inflated before the sizes of all the entries the document will read were weighed.
    for (const pugi::xml_node child : attachments.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::u16string stored = bn::com::utf8ToUtf16(child.attribute("file_name").value());
        bn::zip::EntryInfo info;
        if (m_archive.find(bn::com::utf16ToUtf8(AttachmentEntryName(stored)), info) != bn::zip::Error::None) continue;
        // An entry named again is weighed once: only the first attachment that names it reads it.
        std::u16string folded = FoldedName(stored);
        if (!named.insert(folded).second) {
            m_namedAgain.insert(std::move(folded));
            continue;
        }
        if (info.uncompressedSize > MaxAttachmentSize) continue; // ReadAttachment says TooLarge
        if (const Entry judged = budget.Take(info, false); judged != Entry::Found)
            m_refused.emplace(std::move(folded), judged);
    }
}

void CDocumentFile::Close()
{
    m_archive.close();
    m_document.reset();
    m_bZipped = false;
    m_topicCount = 0;
    m_refused.clear();
    m_namedAgain.clear();
    m_namedSoFar.clear();
}

bool CDocumentFile::NamedBefore(std::u16string_view storedName)
{
    if (m_namedAgain.empty()) return false;
    std::u16string folded = FoldedName(std::u16string(storedName));
    return m_namedAgain.count(folded) != 0 && !m_namedSoFar.insert(std::move(folded)).second;
}

CDocumentFile::Entry CDocumentFile::ReadAttachment(std::u16string_view storedName, bn::zip::Bytes& bytes)
{
    bytes.clear();
    if (!m_bZipped || !m_archive.isOpen()) return Entry::Missing;
    if (const auto refused = m_refused.find(FoldedName(std::u16string(storedName))); refused != m_refused.end())
        return refused->second;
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
