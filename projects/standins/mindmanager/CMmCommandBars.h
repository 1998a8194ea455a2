// The command bars, from 1 (bar 3 is the tool bar), each with its buttons (controls).
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmCommandTable;

class CMmCommandBars final : public com::ObjectRoot<CMmCommandBars>, public com::IDispatchImpl<IMmCommandBars> {
    BN_INTERFACE_MAP(CMmCommandBars, IMmCommandBars)

public:
    explicit CMmCommandBars(std::shared_ptr<MmCommandTable> table) : table_(std::move(table)) {}
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IMmCommandBar** bar) override;

private:
    ~CMmCommandBars() = default;
    std::shared_ptr<MmCommandTable> table_;
};

// One bar: its name and its buttons. The bar object and its controls collection are one object.
class CMmCommandBar final : public com::ObjectRoot<CMmCommandBar>,
                            public com::IDispatchImpl<IMmCommandBar>,
                            public com::IDispatchImpl<IMmCommandBarControls> {
    BN_INTERFACE_MAP(CMmCommandBar, IMmCommandBar, IMmCommandBarControls)

public:
    CMmCommandBar(std::shared_ptr<MmCommandTable> table, LONG bar) : table_(std::move(table)), bar_(bar) {}
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_Controls(IMmCommandBarControls** controls) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IMmCommandBarControl** control) override;
    HRESULT Add(IMmCommand* command, LONG position, IMmCommandBarControl** control) override;

private:
    ~CMmCommandBar() = default;
    std::shared_ptr<MmCommandTable> table_;
    LONG bar_;
};

// A button: which command it runs; Delete takes it off its bar.
class CMmCommandBarControl final : public com::ObjectRoot<CMmCommandBarControl>,
                                   public com::IDispatchImpl<IMmCommandBarControl> {
    BN_INTERFACE_MAP(CMmCommandBarControl, IMmCommandBarControl)

public:
    CMmCommandBarControl(std::shared_ptr<MmCommandTable> table, LONG bar, IMmCommand* command)
        : table_(std::move(table)), bar_(bar), command_(command)
    {
    }
    HRESULT get_Command(IMmCommand** command) override;
    HRESULT Delete() override;

private:
    ~CMmCommandBarControl() = default;
    std::shared_ptr<MmCommandTable> table_;
    LONG bar_;
    com::CComPtr<IMmCommand> command_;
};

} // namespace bn::standins::mm
