// A native document opened for reading: the container is chosen from the file name (a ".bnp" is a
// zip archive holding "Document.xml" and the attachment entries, any other name is the XML alone),
// the XML is parsed, and a zip archive stays open so that attachment entries can be read.
//
// Nothing read from an archive is trusted. Before "Document.xml" is inflated, and again before any
// attachment is, the sizes the archive records are weighed against the file itself: a document
// whose entries would inflate far beyond what a file of its size can honestly hold (a zip bomb) is
// refused, with its reason in Problem(), before the memory is taken. Every entry must then inflate
// to exactly its recorded size and CRC-32. A damaged or oversized attachment entry does not spoil
// the document: ReadAttachment reports it, and the reader leaves that attachment without content.
// A document whose topics nest deeper than the model takes them is refused as a whole.
// The adapter, the template list and the alarm notifier all read documents through this class.
#pragma once
#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDocumentFile
{
  public:
    static constexpr uint64_t MaxDocumentSize = uint64_t(1) << 30; // "Document.xml"
    static constexpr uint64_t MaxAttachmentSize = 209715200;       // 200 MiB, as the model loads
    // What the entries of one document may inflate to at most, whatever the file's size.
    static constexpr uint64_t MaxInflatedTotal = uint64_t(4) << 30;
    // Up to these sizes entries may inflate to any multiple of the file's size; beyond them, to at
    // most MaxInflationRatio times it. Text deflates to a tenth of its size or so and a map's XML,
    // which repeats itself from topic to topic, to about a sixtieth; only data made to be a bomb,
    // or blank data, goes much beyond. The XML is the dearer to take in (it is parsed), so its
    // allowance is the smaller; attachments are only copied, and a blank image or disk file among
    // them must not make a document unreadable.
    static constexpr uint64_t FreeDocumentInflation = uint64_t(64) << 20;
    static constexpr uint64_t FreeInflation = uint64_t(1) << 30;
    static constexpr uint64_t MaxInflationRatio = 200;
    static constexpr std::u16string_view DocumentEntry = u"Document.xml";
    static constexpr std::u16string_view AttachmentFolder = u"bn_attachments/";

    // Whether `path` names a zip container: its last three characters, lower-cased, are "bnp".
    static bool IsZipContainer(std::u16string_view path);
    // The archive entry of an attachment's stored name.
    static std::u16string AttachmentEntryName(std::u16string_view storedName);
    // An element's name without a namespace prefix, as element names are compared.
    static std::string_view BaseName(const pugi::xml_node& node);
    // Whether entries that inflate to `inflated` bytes are believable from an archive of
    // `archiveSize` bytes, with `allowance` (FreeDocumentInflation or FreeInflation) taken freely.
    static bool InflationIsSane(uint64_t inflated, uint64_t archiveSize, uint64_t allowance);
    // For an archive of `archiveSize` bytes whose document inflates to `documentSize` bytes (at
    // most MaxDocumentSize) and all of whose entries to `totalSize` bytes: the size that is beyond
    // belief, or 0 when both are believable. Readers and writers judge alike, so that a document
    // that is saved can be opened again.
    static uint64_t ExcessiveInflation(uint64_t documentSize, uint64_t totalSize, uint64_t archiveSize);
    // "12.3 MB" and the like, for messages.
    static std::u16string SizeText(uint64_t bytes);

    CDocumentFile() = default;
    CDocumentFile(const CDocumentFile&) = delete;
    CDocumentFile& operator=(const CDocumentFile&) = delete;

    // Reads the document at `path` (UTF-16). False when it cannot be read as a document: a path
    // that names no regular file; a bare file that does not parse; an archive that cannot be
    // opened, lacks "Document.xml", holds a damaged or oversized "Document.xml", or whose XML does
    // not parse; a document whose entries would inflate beyond belief, that names one stored entry
    // twice, or whose topics nest deeper than MaxTaskDepth.
    bool Open(std::u16string_view path);
    void Close();
    // Why the last Open failed, in words for the user: a damaged archive and where, a damaged
    // document and where, a document too large or nested too deep, a zip bomb.
    const std::u16string& Problem() const { return m_problem; }

    bool IsZipped() const { return m_bZipped; }
    const pugi::xml_document& Document() const { return m_document; }
    // How many topics a reader makes of the document: every element below a `tasks` of a
    // `project`, and every `task` below those.
    size_t TopicCount() const { return m_topicCount; }

    enum class Entry { Found, Missing, Damaged, TooLarge };
    // The bytes of the attachment stored as `storedName`. Missing when the archive has no such entry
    // or the document is bare; Damaged when its data cannot be read whole; TooLarge when it records
    // more than MaxAttachmentSize bytes.
    Entry ReadAttachment(std::u16string_view storedName, bn::zip::Bytes& bytes);

  private:
    bool OpenArchive(const std::string& path);
    bool OpenPlain(const std::string& path);
    bool RefuseUnreadable(const std::string& path);
    bool RefuseParse(const pugi::xml_parse_result& parsed);
    bool CheckStructure();
    bool CheckAttachments(uint64_t documentSize);
    bool Refuse(std::u16string problem);
    bool RefuseInflation(uint64_t inflated);

    pugi::xml_document m_document;
    bn::zip::ZipReader m_archive;
    bool m_bZipped = false;
    size_t m_topicCount = 0;
    std::u16string m_problem;
};
