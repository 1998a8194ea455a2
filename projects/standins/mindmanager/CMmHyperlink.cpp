/*
 * Reads and edits the hyperlink of one topic, which it finds again by GUID in the shared map state
 * on every call. Getters go through readLink and setters through changeLink, which wrap the part's
 * read and change helpers and answer E_UNEXPECTED without running the callback when the topic has
 * no hyperlink.
 */
#include "standins/mindmanager/CMmHyperlink.h"

namespace bn::standins::mm {

template <class F> HRESULT CMmHyperlink::readLink(F&& f) const
{
    return read([&](const MapTopic& t) { return t.hyperlink.present ? f(t.hyperlink) : E_UNEXPECTED; });
}

template <class F> HRESULT CMmHyperlink::changeLink(F&& f)
{
    // A missing topic or link is refused here, before change is entered, so change never runs for
    // a link that is not there.
    if (!map_->topic(guid_) || !map_->topic(guid_)->hyperlink.present) return E_UNEXPECTED;
    return change([&](MapTopic& t) { return t.hyperlink.present ? f(t.hyperlink) : E_UNEXPECTED; });
}

HRESULT CMmHyperlink::get_Address(BSTR* value)
{
    return readLink([&](const MapHyperlink& h) { return copyText(h.address, value); });
}

HRESULT CMmHyperlink::put_Address(BSTR value)
{
    return changeLink([&](MapHyperlink& h) {
        h.address = com::bstrView(value);
        return S_OK;
    });
}

HRESULT CMmHyperlink::get_Arguments(BSTR* value)
{
    return readLink([&](const MapHyperlink& h) { return copyText(h.arguments, value); });
}

HRESULT CMmHyperlink::put_Arguments(BSTR value)
{
    return changeLink([&](MapHyperlink& h) {
        h.arguments = com::bstrView(value);
        return S_OK;
    });
}

HRESULT CMmHyperlink::get_Absolute(VARIANT_BOOL* value)
{
    if (!value) return E_POINTER;
    return readLink([&](const MapHyperlink& h) {
        *value = flag(h.absolute);
        return S_OK;
    });
}

HRESULT CMmHyperlink::put_Absolute(VARIANT_BOOL value)
{
    return changeLink([&](MapHyperlink& h) {
        // Any value other than VARIANT_FALSE counts as true, so 1 sets the flag just as
        // VARIANT_TRUE does.
        h.absolute = value != VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CMmHyperlink::Delete()
{
    return changeLink([](MapHyperlink& h) {
        h = MapHyperlink{};
        return S_OK;
    });
}

} // namespace bn::standins::mm
