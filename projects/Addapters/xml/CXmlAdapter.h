// The document adapter for the native formats: created by the BNXmlAdapter server, connected to
// the host's IDocumentData, and asked to create, open, save, save as template and close documents.
// Topic changes only mark the document modified. Reading and writing are CDocumentReader and
// CDocumentWriter; a save goes through a CDocumentStream.
#pragma once
#include "common/CDocumentAdapterBase.h"
#include "platform/com/Object.h"

#include <string_view>

class CXmlAdapter final : public bn::com::ObjectRoot<CXmlAdapter>, public CDocumentAdapterBase
{
    BN_INTERFACE_MAP(CXmlAdapter, IBNAdapter)

  public:
    CXmlAdapter();

    HRESULT FileOpen(LONG iDocTypeIndex, BSTR bsFileName, ITaskList* pTaskList) override;
    HRESULT FileSave() override;
    HRESULT FileSaveAs(BSTR bsFileName) override;
    HRESULT SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected) override;

  private:
    ~CXmlAdapter() = default;
    // Writes the document (or only the selected topics) to `path`; records the error information
    // of a failure.
    HRESULT SaveToFile(std::u16string_view path, bool selectedOnly);
    static HRESULT Fail(HRESULT hr, UINT textId);

    // The properties' SyncMode as last read by a save or an open: attachments then come from and
    // stay with the host application.
    VARIANT_BOOL m_vbSyncMode = VARIANT_FALSE;
};
