#include "Brennic/core/IInkBitmap.h"

#include <algorithm>
#include <new>

std::unique_ptr<IInkBitmap> StretchToFit(const IInkBitmap* bitmap, LONG width, LONG height)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
    const LONG w = bitmap->Width(), h = bitmap->Height();
    // Single precision and truncation, so sizes come out as the ink layer has always made them.
    const float scale = std::clamp(std::min(float(width) / float(w), float(height) / float(h)), 0.0f, 1.0f);
    return bitmap->Stretch(LONG(float(w) * scale), LONG(float(h) * scale));
}

HRESULT StretchedBitmapHandle(const IInkBitmap* bitmap, LONG width, LONG height,
                              std::unique_ptr<IInkBitmap>& stretched, LONG* handle)
{
    if (!handle) return E_POINTER;
    *handle = 0;
    stretched.reset();
    try {
        stretched = StretchToFit(bitmap, width, height);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (stretched) *handle = stretched->BitmapHandle();
    return S_OK;
}
