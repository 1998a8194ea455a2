/*
 * Font properties read and write the topic's font through TopicPart's read and change, so each
 * call reaches the topic named by the guid in the shared map. The four flag properties share
 * getFlag and putFlag, which take a pointer to the MapFont member to touch.
 */
#include "standins/mindmanager/CMmFont.h"

#include <cmath>

namespace bn::standins::mm {

HRESULT CMmFont::get_Name(BSTR* value)
{
    return read([&](const MapTopic& t) { return copyText(t.font.name, value); });
}

HRESULT CMmFont::put_Name(BSTR value)
{
    if (com::bstrView(value).empty()) return E_INVALIDARG;
    return change([&](MapTopic& t) {
        t.font.name = com::bstrView(value);
        return S_OK;
    });
}

HRESULT CMmFont::get_Size(double* value)
{
    if (!value) return E_POINTER;
    return read([&](const MapTopic& t) {
        *value = t.font.size;
        return S_OK;
    });
}

HRESULT CMmFont::put_Size(double value)
{
    // Sizes must be finite and in (0, 1638], so 0, NaN and 2000 are refused before the topic is
    // touched.
    if (!std::isfinite(value) || value <= 0 || value > 1638) return E_INVALIDARG;
    return change([&](MapTopic& t) {
        t.font.size = value;
        return S_OK;
    });
}

HRESULT CMmFont::getFlag(bool MapFont::*field, VARIANT_BOOL* value) const
{
    if (!value) return E_POINTER;
    return read([&](const MapTopic& t) {
        *value = flag(t.font.*field);
        return S_OK;
    });
}

HRESULT CMmFont::putFlag(bool MapFont::*field, VARIANT_BOOL value)
{
    return change([&](MapTopic& t) {
        t.font.*field = value != VARIANT_FALSE;
        return S_OK;
    });
}

} // namespace bn::standins::mm
