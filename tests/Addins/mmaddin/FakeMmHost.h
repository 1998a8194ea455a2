// The editor as far as the add-in uses it, for in-process tests: an application object of the
// build's version with the stand-in's command table and command bars, a map count the test sets, the
// stand-in's model for the active map and its selection, a main window in the handle table, and a
// command collection the test can make it refuse.
#pragma once
#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "platform/win/Handles.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/CMmCommandBars.h"
#include "standins/mindmanager/CMmCommands.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"

#include <QWidget>

#include <memory>

namespace bn::test
{

// The version's document interface, as its application interface names it.
using MmDocument = std::conditional_t<BN_MM_VERSION == 5, IMm5Document, IMm6Document>;

class FakeMmDocuments final : public com::ObjectRoot<FakeMmDocuments>, public com::IDispatchImpl<IMmDocuments>
{
    BN_INTERFACE_MAP(FakeMmDocuments, IMmDocuments)

  public:
    explicit FakeMmDocuments(const LONG& count) : count_(count) {}
    HRESULT get_Count(LONG* count) override
    {
        if (!count) return E_POINTER;
        *count = count_;
        return S_OK;
    }
    HRESULT get_Item(LONG, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Add(VARIANT_BOOL, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Open(BSTR, BSTR, VARIANT_BOOL, IDispatch**) override { return E_NOTIMPL; }

  private:
    ~FakeMmDocuments() = default;
    const LONG& count_;
};

class FakeMmApplication final : public com::ObjectRoot<FakeMmApplication>, public com::IDispatchImpl<IMmApplication>
{
    BN_INTERFACE_MAP(FakeMmApplication, IMmApplication)

  public:
    FakeMmApplication() : window_(win::windowHandles().add(&mainWindow)) {}

    std::shared_ptr<standins::mm::MmCommandTable> table =
        std::make_shared<standins::mm::MmCommandTable>(BN_MM_VERSION);
    LONG mapCount = 0;
    bool refuseCommands = false;
    standins::mm::MmHeadlessHost mapHost;
    // The maps ActiveDocument answers with; none until the test adds one.
    std::shared_ptr<standins::mm::MmModel> model = standins::mm::MmModel::create(BN_MM_VERSION, &mapHost);
    QWidget mainWindow;

    // The command the add-in added under `name`, null when there is none.
    standins::mm::CMmCommand* command(std::u16string_view name) const
    {
        for (const auto& c : table->commands)
            if (c->name() == name) return c;
        return nullptr;
    }

    HRESULT get_Documents(VARIANT_BOOL, IMmDocuments** documents) override
    {
        return com::createInstance<FakeMmDocuments>(IID_IMmDocuments, reinterpret_cast<void**>(documents), mapCount);
    }
    HRESULT get_ActiveDocument(MmDocument** document) override
    {
        *document = nullptr;
        const auto& active = model->activeMap();
        if (!active) return S_FALSE;
        com::CComPtr<IDispatch> object;
        const HRESULT hr = model->documentObject(*active, &object);
        return FAILED(hr) ? hr : object->QueryInterface(BN_UUIDOF(MmDocument), reinterpret_cast<void**>(document));
    }
    HRESULT get_MainWindowHandle(LONG* handle) override
    {
        *handle = LONG(window_);
        return S_OK;
    }
    HRESULT get_Visible(VARIANT_BOOL* visible) override
    {
        *visible = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT put_Visible(VARIANT_BOOL) override { return S_OK; }
    HRESULT get_EventManager(IMmEventManager**) override { return E_NOTIMPL; }
    HRESULT get_Commands(IMmCommands** commands) override
    {
        if (refuseCommands) return E_ACCESSDENIED;
        return com::createInstance<standins::mm::CMmCommands>(IID_IMmCommands, reinterpret_cast<void**>(commands),
                                                               table);
    }
    HRESULT get_CommandBars(IMmCommandBars** bars) override
    {
        return com::createInstance<standins::mm::CMmCommandBars>(IID_IMmCommandBars, reinterpret_cast<void**>(bars),
                                                                  table);
    }
    HRESULT Quit() override { return S_OK; }

  private:
    ~FakeMmApplication() { win::windowHandles().remove(window_); }
    uint32_t window_;
};

} // namespace bn::test
