// Reads a native document (an open CDocumentFile) into the host's map: the document properties
// from `tasks`, the description, and every topic with its properties, note, attributes and, from a
// zip container outside synchronisation, its attachments. Topics are added through the given list
// or the tree's root list, each with a new id. Failures of single setters are ignored: every topic
// that could be added stays. An attachment whose entry is damaged, too large or refused as a bomb is
// left without content, as one whose entry is missing, and one that names the stored entry of an
// attachment before it is left out; both are listed in Unreadable().
#pragma once
#include "Addapters/xml/CDocumentFile.h"
#include "platform/com/ComBstr.h"
#include "typelib/Brennic.h"

#include <pugixml.hpp>

#include <string>
#include <vector>


class CDocumentReader
{
  public:
    // `syncMode`: the adapter's sync mode so far; refreshed from the properties while reading.
    CDocumentReader(IDocumentData* host, CDocumentFile& file, VARIANT_BOOL syncMode);
    CDocumentReader(const CDocumentReader&) = delete;
    CDocumentReader& operator=(const CDocumentReader&) = delete;

    // Reads every `project` of the document into `target` (null: the tree's root list). Fails when
    // the host gives no task tree, and, before anything is read, when the map cannot take all the
    // document's topics (with the reason in Problem()). The topics leave the file's document as
    // they are read: a file is read once.
    HRESULT Read(ITaskList* target);
    VARIANT_BOOL SyncMode() const { return m_vbSyncMode; }
    const std::u16string& Problem() const { return m_problem; }

    // An attachment that was left without content or left out, by its name and why.
    struct UnreadableAttachment {
        std::u16string name;
        CDocumentFile::Entry reason; // Damaged, TooLarge, Bomb, OverMemory, or Repeated (left out)
    };
    const std::vector<UnreadableAttachment>& Unreadable() const { return m_unreadable; }
    // The message that tells the user which attachments were left without content or left out.
    std::u16string UnreadableMessage() const;

  private:
    void ReadProject(pugi::xml_node project, ITaskList* target);
    void ReadProperties(pugi::xml_node tasks);
    void ReadTask(pugi::xml_node element, ITaskList* list);
    void ReadNotes(pugi::xml_node element, ITask* task);
    void ReadAttributesElements(pugi::xml_node element, ITask* task);
    void ReadAttachments(pugi::xml_node element, ITask* task);
    void ReadAttachmentData(BSTR storedName, BSTR name, IAttachment* attachment);

    IDocumentData* m_pHost;
    CDocumentFile& m_file;
    VARIANT_BOOL m_vbSyncMode;
    std::u16string m_problem;
    std::vector<UnreadableAttachment> m_unreadable;
    bool m_bRecordUndo = true;
    const bn::com::CComBSTR m_empty; // handed to the model for every empty text
};
