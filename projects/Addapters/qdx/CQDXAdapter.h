// The import-only adapter for QDX documents: created by the BNQDXAdapter server, connected to the
// host's IDocumentData, and asked to open (or insert) ".qdx" files, which CQDXReader reads. It
// writes nothing: saving and saving as template fail with E_NOTIMPL, so the main program asks for a
// name in a format that can be written instead of believing the map was saved. Topic changes only
// mark the document modified.
#pragma once
#include "common/CDocumentAdapterBase.h"
#include "platform/com/Object.h"

class CQDXAdapter final : public bn::com::ObjectRoot<CQDXAdapter>, public CDocumentAdapterBase
{
    BN_INTERFACE_MAP(CQDXAdapter, IBNAdapter)

  public:
    CQDXAdapter();

    HRESULT FileOpen(LONG iDocTypeIndex, BSTR bsFileName, ITaskList* pTaskList) override;
    HRESULT FileSave() override;
    HRESULT FileSaveAs(BSTR bsFileName) override;
    HRESULT SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected) override;

  private:
    ~CQDXAdapter() = default;
    // Sets the error information of a failed call to the text `textId` and answers `hr`.
    static HRESULT Fail(HRESULT hr, UINT textId);
};
