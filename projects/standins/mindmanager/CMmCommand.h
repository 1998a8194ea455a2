// A command an add-in added: a caption, a picture and a place in the menus, whose clicks and state
// requests go to the sinks of the version's command-event interface.
#pragma once
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <string>

namespace bn::standins::mm {

class CMmCommand final : public com::ObjectRoot<CMmCommand>,
                         public com::IDispatchImpl<IMmCommand>,
                         public com::ConnectionPointContainerImpl {
    BN_INTERFACE_MAP(CMmCommand, IMmCommand, IConnectionPointContainer)

public:
    CMmCommand(int version, std::u16string progId, std::u16string name);

    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_ImageFile(BSTR* path) override;
    HRESULT put_ImageFile(BSTR path) override;
    HRESULT SetPlacement(LONG group, LONG position) override;
    HRESULT Execute() override;
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;

    const std::u16string& progId() const { return progId_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& caption() const { return caption_; }
    const std::u16string& imageFile() const { return imageFile_; }
    LONG group() const { return group_; }     // 0 until placed
    LONG position() const { return position_; }
    // Asks the sinks (DISPID 2): enabled starts true and checked false, each sink may change them.
    void state(bool& enabled, bool& checked);
    // The add-in went: no sink hears this command any more.
    void retire();

private:
    ~CMmCommand() = default;
    const IID& events() const;

    int version_;
    std::u16string progId_, name_, caption_, imageFile_;
    LONG group_ = 0, position_ = -1;
};

} // namespace bn::standins::mm
