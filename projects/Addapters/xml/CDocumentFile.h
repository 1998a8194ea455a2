// A native document opened for reading: the container is chosen from the file name (a ".bnp" is a
// zip archive holding "Document.xml" and the attachment entries, any other name is the XML alone),
// the XML is parsed, and a zip archive stays open so that attachment entries can be read.
//
// Nothing read from an archive is trusted: every entry must stay within its size limit and inflate
// to exactly its recorded size and CRC-32. Opening checks "Document.xml" and every attachment entry
// the document names before anything is handed out, so a damaged archive is refused as a whole.
// A document whose topics nest deeper than the model takes them is refused the same way.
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
    static constexpr std::u16string_view DocumentEntry = u"Document.xml";
    static constexpr std::u16string_view AttachmentFolder = u"bn_attachments/";

    // Whether `path` names a zip container: its last three characters, lower-cased, are "bnp".
    static bool IsZipContainer(std::u16string_view path);
    // The archive entry of an attachment's stored name.
    static std::u16string AttachmentEntryName(std::u16string_view storedName);
    // An element's name without a namespace prefix, as element names are compared.
    static std::string_view BaseName(const pugi::xml_node& node);

    CDocumentFile() = default;
    CDocumentFile(const CDocumentFile&) = delete;
    CDocumentFile& operator=(const CDocumentFile&) = delete;

    // Reads the document at `path` (UTF-16). False when it cannot be read as a document: a bare
    // file that does not parse; an archive that cannot be opened, lacks "Document.xml", holds a
    // damaged or oversized entry the document needs, or whose XML does not parse; a document whose
    // topics nest deeper than MaxTaskDepth.
    bool Open(std::u16string_view path);
    void Close();

    bool IsZipped() const { return m_bZipped; }
    const pugi::xml_document& Document() const { return m_document; }

    enum class Entry { Found, Missing, Bad };
    // The bytes of the attachment stored as `storedName`. Missing when the archive has no such entry
    // or the document is bare.
    Entry ReadAttachment(std::u16string_view storedName, std::vector<char>& bytes);

  private:
    bool OpenArchive(const std::string& path);
    bool CheckNesting() const;
    bool CheckAttachments();

    pugi::xml_document m_document;
    bn::zip::ZipReader m_archive;
    bool m_bZipped = false;
};
