// The document adapter for the native formats: created by the BNXmlAdapter server, connected to
// the host's IDocumentData, and asked to create, open, save, save as template and close documents.
// Topic changes only mark the document modified. Reading and writing are CDocumentReader and
// CDocumentWriter; a save goes through a CDocumentStream.
//
// FileOpen answers S_FALSE when the document opened but some attachments could not be read; the
// error information then names them, for the host to show. A document refused for a reason the
// user can act on (a zip bomb, more topics than a map holds) comes with error information too.
#pragma once
#include "common/CDocumentAdapterBase.h"
#include "common/IFileLeavesOut.h"
#include "platform/com/Object.h"

#include <string_view>

class CXmlAdapter final : public bn::com::ObjectRoot<CXmlAdapter>, public CDocumentAdapterBase, public IFileLeavesOut
{
    BN_INTERFACE_MAP(CXmlAdapter, IBNAdapter, IFileLeavesOut)

  public:
    CXmlAdapter();

    HRESULT FileOpen(LONG iDocTypeIndex, BSTR bsFileName, ITaskList* pTaskList) override;
    HRESULT FileSave() override;
    HRESULT FileSaveAs(BSTR bsFileName) override;
    HRESULT SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected) override;
    // IFileLeavesOut: a bare document (".bn", ".xml") holds no attachment contents.
    HRESULT LeftOutOfFile(BSTR path, IDocumentData* document, BSTR* what) override;

  private:
    ~CXmlAdapter() = default;
    // Writes the document (or only the selected topics) to `path`; records the error information
    // of a failure.
    HRESULT SaveToFile(std::u16string_view path, bool selectedOnly);
    static HRESULT Fail(HRESULT hr, UINT textId);
    // Records `text`, when there is one, as the error information that comes with `hr`.
    static HRESULT Report(HRESULT hr, std::u16string_view text);

    // The properties' SyncMode as last read by a save or an open: attachments then come from and
    // stay with the host application.
    VARIANT_BOOL m_vbSyncMode = VARIANT_FALSE;
};
