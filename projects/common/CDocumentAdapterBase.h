// What every document adapter that works on files does alike: the document flags and file name, the
// host connection, its names and document types from its string table, a new document, closing,
// and topic changes that only mark the document modified. An adapter derives from it, adds
// ObjectRoot and its interface map, and implements opening and saving.
#pragma once
#include "common/CAdapterDocTypes.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "typelib/Brennic.h"

class CDocumentAdapterBase : public bn::com::IDispatchImpl<IBNAdapter>
{
  public:
    // The adapter's texts: its name, its description and the file name FileNew sets.
    struct Texts {
        CAdapterDocTypes::StringTable strings;
        UINT nameId;
        UINT descriptionId;
        UINT defaultFileNameId;
    };

    // IBNAdapter, but for opening and saving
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

  protected:
    // `types` must have static storage.
    CDocumentAdapterBase(std::span<const AdapterDocType> types, const Texts& texts);
    CDocumentAdapterBase(const CDocumentAdapterBase&) = delete;
    CDocumentAdapterBase& operator=(const CDocumentAdapterBase&) = delete;
    ~CDocumentAdapterBase() = default;

    // The host's interface, held without a reference: the host outlives the connection.
    IDocumentData* m_pDocumentData = nullptr;
    VARIANT_BOOL m_vbDocIsOpened = VARIANT_FALSE;
    VARIANT_BOOL m_vbIsModified = VARIANT_FALSE;
    bn::com::CComBSTR m_bsFileName; // null: none
    VARIANT_BOOL m_vbFileIsNew = VARIANT_FALSE;

  private:
    HRESULT NewString(UINT id, BSTR* out) const;

    Texts m_texts;
    CAdapterDocTypes m_docTypes;
};
