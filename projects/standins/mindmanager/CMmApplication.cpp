/*
 * Implements the application object for versions 5 and 6 as one template over a shared MmModel.
 * Collection, event and command properties make a new object over the model's state on each call.
 * Window, visibility and quit go to the model's host and fail with E_UNEXPECTED when there is
 * none, except get_Visible, which then reports false. createApplication picks the version from the
 * model.
 */
#include "standins/mindmanager/CMmApplication.h"

#include "platform/com/ComPtr.h"
#include "standins/mindmanager/CMmCommandBars.h"
#include "standins/mindmanager/CMmCommands.h"
#include "standins/mindmanager/CMmDocuments.h"
#include "standins/mindmanager/CMmEventManager.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

template <class V> HRESULT CMmApplication<V>::get_Documents(VARIANT_BOOL visibleOnly, IMmDocuments** documents)
{
    if (!documents) return E_POINTER;
    // Any nonzero visibleOnly counts as true.
    return com::createInstance<CMmDocuments>(IID_IMmDocuments, reinterpret_cast<void**>(documents), model_,
                                             visibleOnly != VARIANT_FALSE);
}

template <class V> HRESULT CMmApplication<V>::get_ActiveDocument(Document** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    const auto& active = model_->activeMap();
    // With no active map the result is S_FALSE and a null document, not an error.
    if (!active) return S_FALSE;
    com::CComPtr<IDispatch> d;
    const HRESULT hr = model_->documentObject(*active, &d);
    // Queried for the version's own document interface, so a version 5 application hands out a
    // version 5 document.
    return FAILED(hr) ? hr : d->QueryInterface(BN_UUIDOF(Document), reinterpret_cast<void**>(document));
}

template <class V> HRESULT CMmApplication<V>::get_MainWindowHandle(LONG* handle)
{
    if (!handle) return E_POINTER;
    *handle = 0;
    MmHost* host = model_->host();
    if (!host) return E_UNEXPECTED;
    *handle = host->mainWindowHandle();
    // A zero handle counts as failure, and the handle stays 0.
    return *handle ? S_OK : E_UNEXPECTED;
}

template <class V> HRESULT CMmApplication<V>::get_Visible(VARIANT_BOOL* visible)
{
    if (!visible) return E_POINTER;
    MmHost* host = model_->host();
    *visible = host && host->isVisible() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class V> HRESULT CMmApplication<V>::put_Visible(VARIANT_BOOL visible)
{
    MmHost* host = model_->host();
    if (!host) return E_UNEXPECTED;
    host->setVisible(visible != VARIANT_FALSE);
    return S_OK;
}

template <class V> HRESULT CMmApplication<V>::get_EventManager(IMmEventManager** manager)
{
    if (!manager) return E_POINTER;
    return com::createInstance<CMmEventManager>(IID_IMmEventManager, reinterpret_cast<void**>(manager),
                                                model_->events());
}

template <class V> HRESULT CMmApplication<V>::get_Commands(IMmCommands** commands)
{
    if (!commands) return E_POINTER;
    return com::createInstance<CMmCommands>(IID_IMmCommands, reinterpret_cast<void**>(commands), model_->commands());
}

template <class V> HRESULT CMmApplication<V>::get_CommandBars(IMmCommandBars** bars)
{
    if (!bars) return E_POINTER;
    return com::createInstance<CMmCommandBars>(IID_IMmCommandBars, reinterpret_cast<void**>(bars),
                                               model_->commands());
}

template <class V> HRESULT CMmApplication<V>::Quit()
{
    MmHost* host = model_->host();
    if (!host) return E_UNEXPECTED;
    host->quit();
    return S_OK;
}

// The member functions are defined only in this file, so both versions must be instantiated here.
template class CMmApplication<MmVersion<6>>;
template class CMmApplication<MmVersion<5>>;

HRESULT createApplication(const std::shared_ptr<MmModel>& model, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!model) return E_INVALIDARG;
    // Any version other than 5 gets the version 6 object.
    if (model->version() == 5) return com::createInstance<CMmApplication<MmVersion<5>>>(riid, ppv, model);
    return com::createInstance<CMmApplication<MmVersion<6>>>(riid, ppv, model);
}

} // namespace bn::standins::mm
