// Writes the host's map as a native document into a CDocumentStream: the document properties, the
// topic tree with every topic property, its note and its attributes, and the attachments, whose
// bytes become archive entries over a ".bnp". The model is reached only through the host's
// IDocumentData and the interfaces it hands out.
#pragma once
#include "common/ITaskParts.h"
#include "platform/com/ComBstr.h"
#include "platform/xml/XmlWriter.h"
#include "typelib/Brennic.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDocumentStream;

class CDocumentWriter
{
  public:
    // `selectedOnly`: only the selected topics (each with its whole subtree), for templates.
    CDocumentWriter(IDocumentData* host, CDocumentStream& stream, bool selectedOnly);
    CDocumentWriter(const CDocumentWriter&) = delete;
    CDocumentWriter& operator=(const CDocumentWriter&) = delete;

    // Writes the whole document into the stream; the first failure ends the write and is returned.
    HRESULT WriteDocument();
    // The properties' SyncMode, once WriteDocument got as far as reading it.
    bool SyncModeRead() const { return m_bSyncModeRead; }
    VARIANT_BOOL SyncMode() const { return m_vbSyncMode; }

  private:
    HRESULT WriteTaskList();
    HRESULT WriteTask(ITaskList* list, bool selectedOnly);
    HRESULT WriteTaskElement(ITask* task);
    HRESULT WriteNotes(ITaskNote* note, BSTR notes);
    HRESULT WriteAttributes(ITask* task);
    // Whether the topic's part may hold anything: false only when the topic says it was never made.
    static bool PartMade(ITask* task, TaskPart part);
    HRESULT WriteAttachments(ITask* task);
    HRESULT StoreAttachmentData(IAttachment* attachment, std::u16string& storedName);
    HRESULT StoreAttachmentFile(BSTR path, std::u16string& storedName);
    HRESULT StoreEntry(const void* bytes, size_t size, std::u16string& storedName);

    // The attribute list the next element starts with; `tasks` reuses the one of `project`. A value
    // given as a BSTR is not copied: it must stay until the element is started.
    void ClearAttributes()
    {
        m_attributes.clear();
        m_values.clear();
    }
    void AddAttribute(const char16_t* name, std::u16string value);
    void AddAttribute(const char16_t* name, BSTR value);
    HRESULT StartElement(std::u16string_view name);
    HRESULT EndElement();
    HRESULT Characters(BSTR text);
    // Hands what the XML writer produced so far to the stream once enough has gathered, or always.
    HRESULT Flush(bool always);

    IDocumentData* m_pHost;
    CDocumentStream& m_stream;
    bool m_bSelectedOnly;
    bn::xml::XmlWriter m_writer;
    std::vector<std::pair<const char16_t*, std::u16string_view>> m_attributes;
    std::deque<std::u16string> m_values; // the values made here that m_attributes shows
    bool m_bSyncModeRead = false;
    VARIANT_BOOL m_vbSyncMode = VARIANT_FALSE;
};
