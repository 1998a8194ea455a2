// The document adapter for the native formats: created by the BNXmlAdapter server, connected to
// the host's IDocumentData, and asked to create, open, save, save as template and close documents.
// Topic changes only mark the document modified. Reading and writing are CDocumentReader and
// CDocumentWriter; a save goes through a CDocumentStream.
#pragma once
#include "Addapters/xml/CAdapterDocTypes.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <string_view>

class CXmlAdapter final : public bn::com::ObjectRoot<CXmlAdapter>, public bn::com::IDispatchImpl<IBNAdapter>
{
    BN_INTERFACE_MAP(CXmlAdapter, IBNAdapter)

  public:
    CXmlAdapter();

    // IBNAdapter
    HRESULT get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened) override;
    HRESULT get_IsModified(VARIANT_BOOL* pvbModified) override;
    HRESULT get_FileName(BSTR* pbsFileName) override;
    HRESULT SyncEvents(VARIANT_BOOL vbSyncEvents) override;
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes) override;
    HRESULT Connect(IDocumentData* pAppTaskData) override;
    HRESULT Disconnect() override;
    HRESULT GetName(BSTR* pbsName) override;
    HRESULT GetDescription(BSTR* pbsDescription) override;
    HRESULT GetDocTypes(IAdapterDocTypes** ppDocTypes) override;
    HRESULT get_FileIsNew(VARIANT_BOOL* pvbFileIsNew) override;
    HRESULT FileNew(LONG iDocTypeIndex) override;
    HRESULT FileOpen(LONG iDocTypeIndex, BSTR bsFileName, ITaskList* pTaskList) override;
    HRESULT FileSave() override;
    HRESULT FileSaveAs(BSTR bsFileName) override;
    HRESULT SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected) override;
    HRESULT FileClose() override;
    HRESULT FileExport(VARIANT_BOOL vbOnlySelectedTopics) override;
    HRESULT TaskNew(LONG NewTaskID) override;
    HRESULT TaskDelete(LONG TaskID) override;
    HRESULT TaskMove(LONG TaskID) override;
    HRESULT TaskUpdate(LONG TaskID) override;
    HRESULT DocumentViewUpdate() override;
    HRESULT Refresh(VARIANT_BOOL vbToMM) override;
    HRESULT HaveUndo(VARIANT_BOOL* pvbHaveUndo) override;
    HRESULT Undo() override;

  private:
    ~CXmlAdapter() = default;
    // Writes the document (or only the selected topics) to `path`; records the error information
    // of a failure.
    HRESULT SaveToFile(std::u16string_view path, bool selectedOnly);
    static HRESULT Fail(HRESULT hr, UINT textId);

    // The host's interface, held without a reference: the host outlives the connection.
    IDocumentData* m_pDocumentData = nullptr;
    VARIANT_BOOL m_vbDocIsOpened = VARIANT_FALSE;
    VARIANT_BOOL m_vbIsModified = VARIANT_FALSE;
    bn::com::CComBSTR m_bsFileName; // null: none
    VARIANT_BOOL m_vbFileIsNew = VARIANT_FALSE;
    // The properties' SyncMode as last read by a save or an open: attachments then come from and
    // stay with the host application.
    VARIANT_BOOL m_vbSyncMode = VARIANT_FALSE;
    CAdapterDocTypes m_docTypes;
};
