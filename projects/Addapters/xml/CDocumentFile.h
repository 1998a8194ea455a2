// A native document opened for reading: the container is chosen from the file name (a ".bnp" is a
// zip archive holding "Document.xml" and the attachment entries, any other name is the XML alone),
// the XML is parsed, and a zip archive stays open so that attachment entries can be read.
//
// Nothing read from an archive is trusted. Before "Document.xml" is inflated, and again before any
// attachment is, the sizes the archive records are weighed against each entry's packed bytes: a
// document whose XML would inflate far beyond them (a zip bomb) is refused, with its reason in
// Problem(), before the memory is taken; such an attachment, or one beyond what an open may commit
// to memory, is left without content and named, as a damaged one is. Every entry must then inflate
// to exactly its recorded size and CRC-32. A damaged or oversized attachment entry does not spoil
// the document: ReadAttachment reports it, and the reader leaves that attachment without content.
// A document whose topics nest deeper than the model takes them is refused as a whole.
// The adapter, the template list and the alarm notifier all read documents through this class.
#pragma once
#include "platform/xml/Dom.h"
#include "platform/zip/UnpackBudget.h"
#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CDocumentFile
{
  public:
    // Repeated: an attachment before it named the same stored entry.
    enum class Entry { Found, Missing, Damaged, TooLarge, Bomb, OverMemory, Repeated };

    static constexpr uint64_t MaxDocumentSize = uint64_t(1) << 30; // "Document.xml" or a bare file
    static constexpr uint64_t MaxAttachmentSize = 209715200;       // 200 MiB, as the model loads
    // Each entry is judged by its own packed bytes, never by the archive's size: bytes the document
    // does not use (padding, entries it never names) buy no allowance. Up to FreeInflation an entry
    // may inflate to any multiple of its packed size; beyond, to at most MaxInflationRatio times it.
    // Text deflates to a tenth of its size or so and a map's XML, which repeats itself from topic to
    // topic, to about a sixtieth; only data made to be a bomb, or blank data, goes much beyond.
    // The rule is the archive reader's own (bn::zip::UnpackBudget).
    static constexpr uint64_t FreeInflation = bn::zip::UnpackBudget::FreeInflation;
    static constexpr uint64_t MaxInflationRatio = bn::zip::UnpackBudget::MaxInflationRatio;
    static bool InflatesBelievably(uint64_t inflated, uint64_t packed)
    {
        return bn::zip::UnpackBudget::InflatesBelievably(inflated, packed);
    }
    // What one open may commit to memory at most: the document's text counts DocumentMemoryFactor
    // times (its parsed tree takes about twice the text again), every attachment it reads once.
    static constexpr uint64_t MaxOpenMemory = uint64_t(4) << 30;
    static constexpr uint64_t DocumentMemoryFactor = 3;
    static constexpr std::u16string_view DocumentEntry = u"Document.xml";
    static constexpr std::u16string_view AttachmentFolder = u"bn_attachments/";

    // Whether `path` names a zip container: its last three characters, lower-cased, are "bnp".
    static bool IsZipContainer(std::u16string_view path);
    // The archive entry of an attachment's stored name.
    static std::u16string AttachmentEntryName(std::u16string_view storedName);
    // An element's name without a namespace prefix, as element names are compared.
    static std::string_view BaseName(const pugi::xml_node& node);
    // Weighs the entries one open reads, in the order it reads them, against an archive of
    // `archiveSize` bytes: each by its own packed bytes, all of them by the file's size (packed
    // bytes claimed beyond it are lies or entries that share their data) and by MaxOpenMemory.
    class InflationBudget
    {
      public:
        explicit InflationBudget(uint64_t archiveSize) : m_archiveSize(archiveSize) {}
        // Found when the entry may be read (its bytes are then counted), else Bomb or OverMemory.
        Entry Take(const bn::zip::EntryInfo& entry, bool document);

      private:
        uint64_t m_archiveSize;
        uint64_t m_packed = 0;
        uint64_t m_memory = 0;
    };
    // For the entries of a whole archive as a writer made them ("Document.xml" is the document,
    // every other entry an attachment): the first entry a reader would refuse for its inflation or
    // for the memory of the open, or null when none. Readers and writers judge alike, so that a
    // document that is saved can be opened again.
    static const bn::zip::EntryInfo* ExcessiveEntry(const std::vector<bn::zip::EntryInfo>& entries,
                                                   uint64_t archiveSize);
    // "12.3 MB" and the like, for messages.
    static std::u16string SizeText(uint64_t bytes);

    CDocumentFile() = default;
    CDocumentFile(const CDocumentFile&) = delete;
    CDocumentFile& operator=(const CDocumentFile&) = delete;

    // Reads the document at `path` (UTF-16). False when it cannot be read as a document: a path
    // that names no regular file; an empty file; a bare file larger than MaxDocumentSize (refused
    // before it is read) or that does not parse; an archive that cannot be
    // opened, lacks "Document.xml", holds a damaged or oversized "Document.xml", or whose XML does
    // not parse; a document whose entries would inflate beyond belief, whose topics nest deeper than
    // MaxTaskDepth, or that holds more topics than a map takes (MaxTaskCount; an archive's document
    // is refused there, before the rest of it is read).
    bool Open(std::u16string_view path);
    void Close();
    // Why the last Open failed, in words for the user (an empty file, a folder, a damaged archive, a
    // zip bomb, nesting too deep, too large); empty for a missing file. When an in-place save of the
    // file was interrupted, it also says where the copy of the document from before it is.
    const std::u16string& Problem() const { return m_problem; }

    bool IsZipped() const { return m_bZipped; }
    const pugi::xml_document& Document() const { return m_document; }
    // How many topics a reader makes of the document: every element below a `tasks` of a
    // `project`, and every `task` below those.
    size_t TopicCount() const { return m_topicCount; }

    // The bytes of the attachment stored as `storedName`. Missing when the archive has no such entry
    // or the document is bare; Damaged when its data cannot be read whole; TooLarge when it records
    // more than MaxAttachmentSize bytes; Bomb when it would inflate far beyond its packed bytes;
    // OverMemory when the attachments before it in the document already take what an open may.
    Entry ReadAttachment(std::u16string_view storedName, bn::zip::Bytes& bytes);
    // Whether an attachment before this one named the stored entry `storedName` too; each call counts
    // as the next attachment that names it. Every save stores each attachment under a name of its
    // own: one entry named again would be inflated and copied once more for each naming, so a small
    // file could fill the memory. The first attachment that names it keeps it; the others are left out.
    bool NamedBefore(std::u16string_view storedName);

  private:
    bool OpenArchive(const std::string& path);
    bool RefuseParse(const pugi::xml_parse_result& parsed);
    // `budget`: the archive's, to weigh the attachments by; null for a bare document.
    bool CheckStructure(InflationBudget* budget);
    void WeighAttachments(pugi::xml_node attachments, InflationBudget& budget, std::set<std::u16string>& named);
    bool RefuseDepth();
    bool RefuseTopicCount();
    bool Refuse(std::u16string problem);
    bool RefuseInflation(const bn::zip::EntryInfo& entry);
    bool RefuseFile(bn::xml::FileRefusal why);
    void PointToRecoveryCopy(const std::string& path);

    pugi::xml_document m_document;
    bn::zip::ZipReader m_archive;
    bool m_bZipped = false;
    size_t m_topicCount = 0;
    std::u16string m_problem;
    std::map<std::u16string, Entry> m_refused; // attachments refused before reading, by folded name
    std::set<std::u16string> m_namedAgain;     // entries that more than one attachment names, folded
    std::set<std::u16string> m_namedSoFar;     // of those, the ones NamedBefore met, folded
};
