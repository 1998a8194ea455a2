// The application object of one version (Mm6Application, Mm5Application): the open maps, the active
// one, the main window, the event manager and the add-ins' commands. It answers its version's
// interface only; the class factory makes it through createApplication (MmModel.h).
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MmVersion.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

template <class V>
class CMmApplication final : public com::ObjectRoot<CMmApplication<V>>,
                             public com::IDispatchImpl<typename V::Application> {
    BN_INTERFACE_MAP(CMmApplication, typename V::Application)

public:
    using Document = typename V::Document;
    explicit CMmApplication(std::shared_ptr<MmModel> model) : model_(std::move(model)) {}

    HRESULT get_Documents(VARIANT_BOOL visibleOnly, IMmDocuments** documents) override;
    HRESULT get_ActiveDocument(Document** document) override;
    HRESULT get_MainWindowHandle(LONG* handle) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT get_EventManager(IMmEventManager** manager) override;
    HRESULT get_Commands(IMmCommands** commands) override;
    HRESULT get_CommandBars(IMmCommandBars** bars) override;
    HRESULT Quit() override;

private:
    ~CMmApplication() = default;
    std::shared_ptr<MmModel> model_;
};

} // namespace bn::standins::mm
