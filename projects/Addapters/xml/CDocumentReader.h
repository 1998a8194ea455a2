// Reads a native document (an open CDocumentFile) into the host's map: the document properties
// from `tasks`, the description, and every topic with its properties, note, attributes and, from a
// zip container outside synchronisation, its attachments. Topics are added through the given list
// or the tree's root list, each with a new id. Failures of single setters are ignored: every topic
// that could be added stays.
#pragma once
#include "platform/com/ComBstr.h"
#include "typelib/Brennic.h"

#include <pugixml.hpp>

class CDocumentFile;

class CDocumentReader
{
  public:
    // `syncMode`: the adapter's sync mode so far; refreshed from the properties while reading.
    CDocumentReader(IDocumentData* host, CDocumentFile& file, VARIANT_BOOL syncMode);
    CDocumentReader(const CDocumentReader&) = delete;
    CDocumentReader& operator=(const CDocumentReader&) = delete;

    // Reads every `project` of the document into `target` (null: the tree's root list). Fails only
    // when the host gives no task tree.
    HRESULT Read(ITaskList* target);
    VARIANT_BOOL SyncMode() const { return m_vbSyncMode; }

    // The number of `task` elements below `parent`, at any depth.
    static LONG CountTaskElements(pugi::xml_node parent);

  private:
    void ReadProject(pugi::xml_node project, ITaskList* target);
    void ReadProperties(pugi::xml_node tasks);
    void ReadTask(pugi::xml_node element, ITaskList* list);
    void ApplyTaskAttributes(pugi::xml_node element, ITask* task);
    void ReadNotes(pugi::xml_node element, ITask* task);
    void ReadAttributesElements(pugi::xml_node element, ITask* task);
    void ReadAttachments(pugi::xml_node element, ITask* task);
    void ReadAttachmentData(BSTR storedName, IAttachment* attachment);

    IDocumentData* m_pHost;
    CDocumentFile& m_file;
    VARIANT_BOOL m_vbSyncMode;
};
