#include "bndoc/HeadlessDocumentData.h"

#include "platform/com/ComBstr.h"

HeadlessDocumentData::HeadlessDocumentData() : m_properties(static_cast<IDocumentData*>(this)) {}

HRESULT HeadlessDocumentData::finalConstruct()
{
    return bn::com::createObject(&m_pTree);
}

HRESULT HeadlessDocumentData::queryExtraInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IDocumentProperties) {
        *ppv = static_cast<IDocumentProperties*>(&m_properties);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT HeadlessDocumentData::get_TaskTree(ITaskTree** ppTaskTree)
{
    if (!ppTaskTree) return E_POINTER;
    *ppTaskTree = m_pTree;
    m_pTree->AddRef();
    return S_OK;
}

HRESULT HeadlessDocumentData::InvalidateSelectedTask()
{
    return S_OK;
}

HRESULT HeadlessDocumentData::get_Properties(IDocumentProperties** ppProperties)
{
    if (!ppProperties) return E_POINTER;
    *ppProperties = &m_properties;
    AddRef();
    return S_OK;
}

HRESULT HeadlessDocumentData::DeleteContents()
{
    m_pTree->ClearUndo();
    m_pTree->Reset();
    bn::com::CComBSTR empty(u"");
    m_properties.put_Name(empty);
    m_properties.put_Description(empty);
    return S_OK;
}

HRESULT HeadlessDocumentData::ExpandTask(ITask* pTask, VARIANT_BOOL vbExpand)
{
    return pTask ? pTask->put_IsExpanded(vbExpand) : E_POINTER;
}

HRESULT HeadlessDocumentData::AddCommand(IBNCommand*, BSTR, GUIPlace, ULONG, ULONG, BSTR)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::AddStatusPane(IBNStatus*, ULONG)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::AddEventHandler(IBNEvents*, ULONG*)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::RemoveEventHandler(ULONG)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::AddTreeColumn(BSTR, IBNDrawColumnHandler*, LONG, ULONG, ULONG*)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::RemoveTreeColumn(ULONG)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::ShowTask(LONG)
{
    return S_OK;
}

HRESULT HeadlessDocumentData::FileOpen(BSTR)
{
    return E_NOTIMPL;
}

HRESULT HeadlessDocumentData::ProgressNextTask()
{
    ++m_calls.progressSteps;
    if (onProgressStep) onProgressStep();
    if (!progressWindow) return S_OK;
    progressWindow->Step();
    return progressWindow->Cancelled() ? E_ABORT : S_OK;
}

HRESULT HeadlessDocumentData::ShowProgress(LONG nCount)
{
    m_calls.showProgress.push_back(nCount);
    if (progressWindow) {
        if (!progressWindow->HasWindow()) progressWindow->Create();
        progressWindow->Show();
        progressWindow->Start(nCount);
    }
    return S_OK;
}

HRESULT HeadlessDocumentData::HideProgress()
{
    ++m_calls.hideProgress;
    if (progressWindow) progressWindow->Hide();
    return S_OK;
}

HRESULT HeadlessDocumentData::SetOnlyOneRoot()
{
    ++m_calls.onlyOneRoot;
    return S_OK;
}

HRESULT HeadlessDocumentData::EnableRedraw()
{
    ++m_calls.enableRedraw;
    return S_OK;
}

HRESULT HeadlessDocumentData::DisableRedraw()
{
    ++m_calls.disableRedraw;
    return S_OK;
}

HRESULT HeadlessDocumentData::ReleaseUndo()
{
    m_pTree->ClearUndo();
    return S_OK;
}

HRESULT HeadlessDocumentData::TranslateString(BSTR bsString, BSTR* pbsTranslatedString)
{
    if (!pbsTranslatedString) return E_POINTER;
    // No language files here: every text stands for itself.
    return bn::com::CComBSTR(bn::com::bstrView(bsString)).CopyTo(pbsTranslatedString);
}

HRESULT HeadlessDocumentData::TranslateChildControls(LONG)
{
    return S_OK;
}
