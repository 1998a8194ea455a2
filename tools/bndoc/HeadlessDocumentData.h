// A host without a window, for tools, tests and benchmarks: IDocumentData over a topic tree and the
// document properties, as the main program's automation object hands them to adapters. Progress
// and redraw requests are recorded, not shown; commands, panes and columns of add-ins are refused.
#pragma once
#include "Brennic/core/BNDocumentProperties.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <functional>
#include <vector>

class HeadlessDocumentData final : public bn::com::ObjectRoot<HeadlessDocumentData>,
                                   public bn::com::IDispatchImpl<IDocumentData>
{
    BN_INTERFACE_MAP(HeadlessDocumentData, IDocumentData)

  public:
    // What the adapters asked of the progress display and the redraw switch.
    struct Calls {
        std::vector<LONG> showProgress;
        LONG progressSteps = 0;
        LONG hideProgress = 0;
        LONG disableRedraw = 0;
        LONG enableRedraw = 0;
        LONG onlyOneRoot = 0;
    };

    HeadlessDocumentData();
    HRESULT finalConstruct();
    // IDocumentProperties answers with the properties inside this object.
    HRESULT queryExtraInterface(REFIID riid, void** ppv);

    // IDocumentData
    HRESULT get_TaskTree(ITaskTree** ppTaskTree) override;
    HRESULT InvalidateSelectedTask() override;
    HRESULT get_Properties(IDocumentProperties** ppProperties) override;
    HRESULT DeleteContents() override;
    HRESULT ExpandTask(ITask* pTask, VARIANT_BOOL vbExpand) override;
    HRESULT AddCommand(IBNCommand* pCommand, BSTR bsName, GUIPlace Place, ULONG hInstance, ULONG nBitmapID,
                       BSTR bsTooltip) override;
    HRESULT AddStatusPane(IBNStatus* pStatus, ULONG nWidth) override;
    HRESULT AddEventHandler(IBNEvents* pEvents, ULONG* pdwCookie) override;
    HRESULT RemoveEventHandler(ULONG dwCookie) override;
    HRESULT AddTreeColumn(BSTR bsColumnCaption, IBNDrawColumnHandler* pDrawHandler, LONG nWidth, ULONG dwColor,
                          ULONG* pdwCookie) override;
    HRESULT RemoveTreeColumn(ULONG dwCookie) override;
    HRESULT ShowTask(LONG nTaskId) override;
    HRESULT FileOpen(BSTR bsFileName) override;
    HRESULT ProgressNextTask() override;
    HRESULT ShowProgress(LONG nCount) override;
    HRESULT HideProgress() override;
    HRESULT SetOnlyOneRoot() override;
    HRESULT EnableRedraw() override;
    HRESULT DisableRedraw() override;
    HRESULT ReleaseUndo() override;
    HRESULT TranslateString(BSTR bsString, BSTR* pbsTranslatedString) override;
    HRESULT TranslateChildControls(LONG hWnd) override;

    CTaskTree* Tree() const { return m_pTree; }
    // Called at each progress step, after it is counted (tests: something to do amid an import).
    std::function<void()> onProgressStep;
    // When set, the progress calls drive this window as the program's do (a step answers E_ABORT
    // once it was cancelled); otherwise they are only recorded.
    IProgressWindow* progressWindow = nullptr;
    BNDocumentProperties& Properties() { return m_properties; }
    const Calls& Recorded() const { return m_calls; }
    void ClearRecorded() { m_calls = {}; }

  private:
    ~HeadlessDocumentData() = default;

    bn::com::CComPtr<CTaskTree> m_pTree;
    BNDocumentProperties m_properties;
    Calls m_calls;
};
