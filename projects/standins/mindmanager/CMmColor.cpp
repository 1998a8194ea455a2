/*
 * A colour object keeps its own MapColor copy: setters take only 0 to 255, and read pulls the four
 * channels out of any IMmColor.
 */
#include "standins/mindmanager/CMmColor.h"

namespace bn::standins::mm {

HRESULT CMmColor::get(LONG field, LONG* value)
{
    if (!value) return E_POINTER;
    *value = field;
    return S_OK;
}

HRESULT CMmColor::put(LONG& field, LONG value)
{
    if (value < 0 || value > 255) return E_INVALIDARG;
    field = value;
    return S_OK;
}

HRESULT CMmColor::create(const MapColor& color, IMmColor** out)
{
    if (!out) return E_POINTER;
    return com::createInstance<CMmColor>(IID_IMmColor, reinterpret_cast<void**>(out), color);
}

HRESULT CMmColor::read(IMmColor* color, MapColor& out)
{
    if (!color) return E_POINTER;
    MapColor c;
    HRESULT hr = color->get_Alpha(&c.alpha);
    if (SUCCEEDED(hr)) hr = color->get_Red(&c.red);
    if (SUCCEEDED(hr)) hr = color->get_Green(&c.green);
    if (SUCCEEDED(hr)) hr = color->get_Blue(&c.blue);
    // out changes only once all four channels are read and in range; for example, a red of 300
    // leaves it as it was.
    if (FAILED(hr)) return hr;
    for (LONG v : {c.alpha, c.red, c.green, c.blue})
        if (v < 0 || v > 255) return E_INVALIDARG;
    out = c;
    return S_OK;
}

} // namespace bn::standins::mm
