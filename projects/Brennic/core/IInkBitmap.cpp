#include "Brennic/core/IInkBitmap.h"

#include <algorithm>

std::unique_ptr<IInkBitmap> StretchToFit(const IInkBitmap* bitmap, LONG width, LONG height)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
    const LONG w = bitmap->Width(), h = bitmap->Height();
    // Single precision and truncation, so sizes come out as the ink layer has always made them.
    const float scale = std::clamp(std::min(float(width) / float(w), float(height) / float(h)), 0.0f, 1.0f);
    return bitmap->Stretch(LONG(float(w) * scale), LONG(float(h) * scale));
}
