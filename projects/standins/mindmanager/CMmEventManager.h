// The application's event manager: it makes event sources for a mask of flags.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmEventHub;

class CMmEventManager final : public com::ObjectRoot<CMmEventManager>, public com::IDispatchImpl<IMmEventManager> {
    BN_INTERFACE_MAP(CMmEventManager, IMmEventManager)

public:
    explicit CMmEventManager(std::shared_ptr<MmEventHub> hub) : hub_(std::move(hub)) {}

    // The three further arguments are taken as they come: clients pass -1, -1 and 0.
    HRESULT CreateEventSource(LONG mask, LONG first, LONG second, LONG third, IMmEventSource** source) override;

private:
    ~CMmEventManager() = default;
    std::shared_ptr<MmEventHub> hub_;
};

} // namespace bn::standins::mm
