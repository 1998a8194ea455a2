/*
 * An event source joins the hub when it is made and leaves on final release, so the hub can reach
 * every live source. fire sends DISPID 1 of the version's event interface with four arguments: the
 * flag, the phase, the object and a one-element variant array holding the text.
 */
#include "standins/mindmanager/CMmEventSource.h"

#include "platform/com/ComVariant.h"
#include "standins/mindmanager/MmEventHub.h"

namespace bn::standins::mm {

CMmEventSource::CMmEventSource(std::shared_ptr<MmEventHub> hub, LONG mask)
    : ConnectionPointContainerImpl({hub->version() == 5 ? IID_DMm5Events : IID_DMm6Events}), hub_(std::move(hub)),
      mask_(mask)
{
    hub_->join(this);
}

void CMmEventSource::finalRelease() { hub_->leave(this); }

CMmEventSource::~CMmEventSource() = default;

const IID& CMmEventSource::events() const { return hub_->version() == 5 ? IID_DMm5Events : IID_DMm6Events; }

HRESULT CMmEventSource::get_Enabled(VARIANT_BOOL* enabled)
{
    if (!enabled) return E_POINTER;
    *enabled = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CMmEventSource::put_Enabled(VARIANT_BOOL enabled)
{
    enabled_ = enabled != VARIANT_FALSE;
    return S_OK;
}

HRESULT CMmEventSource::Start(LONG)
{
    if (started_) return E_UNEXPECTED;
    started_ = true;
    return S_OK;
}

void CMmEventSource::fire(LONG flag, SHORT phase, IDispatch* object, const std::u16string& text, bool byReference)
{
    // A disabled source, or one whose mask lacks the flag, stays silent; mask 6 passes flag 2 but
    // not flag 1.
    if (!enabled_ || !(mask_ & flag)) return;
    com::ConnectionPoint* point = connectionPoint(events());
    // With no sinks, the array is never built.
    if (point->sinkCount() == 0) return;
    VARIANT extra;
    extra.vt = VT_ARRAY | VT_VARIANT;
    extra.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    if (!extra.parray) return;
    const LONG first = 0;
    com::CComVariant element{std::u16string_view(text)};
    SafeArrayPutElement(extra.parray, &first, &element);
    VARIANT args[4];
    // Stored last to first, so args[3] holds the flag, the first argument the sinks see.
    args[3].vt = VT_I4;
    args[3].lVal = flag;
    args[2].vt = VT_I2;
    args[2].iVal = phase;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = object;
    if (byReference) {
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &extra;
    } else {
        // By value the sinks get the array itself, but extra still owns it and is cleared below
        // either way.
        args[0] = extra;
    }
    DISPPARAMS params{args, nullptr, 4, 0};
    point->fire(1, params);
    VariantClear(&extra); // whatever a sink left where the reference points
}

} // namespace bn::standins::mm
