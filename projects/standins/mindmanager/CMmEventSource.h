// An event source of the event manager: it fires the version's event interface for the flags of its
// mask while it is enabled.
#pragma once
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <memory>
#include <string>

namespace bn::standins::mm {

class MmEventHub;

class CMmEventSource final : public com::ObjectRoot<CMmEventSource>,
                             public com::IDispatchImpl<IMmEventSource>,
                             public com::ConnectionPointContainerImpl {
    BN_INTERFACE_MAP(CMmEventSource, IMmEventSource, IConnectionPointContainer)

public:
    CMmEventSource(std::shared_ptr<MmEventHub> hub, LONG mask);
    void finalRelease();

    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    // Accepted once.
    HRESULT Start(LONG setting) override;

    // One event, when the source is enabled and its mask holds the flag; `byReference` passes the
    // array in a VARIANT the sinks may write to.
    void fire(LONG flag, SHORT phase, IDispatch* object, const std::u16string& text, bool byReference);

private:
    ~CMmEventSource();
    const IID& events() const;

    std::shared_ptr<MmEventHub> hub_;
    LONG mask_;
    bool enabled_ = true;
    bool started_ = false;
};

} // namespace bn::standins::mm
