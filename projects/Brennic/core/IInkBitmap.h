// A rendered ink bitmap (a topic's ink caption or a note's ink) selected into its memory DC. The ink
// layer makes them; the topic or note that receives one owns it and deletes it when replaced.
// Handles are the 32-bit ids of the platform's handle tables.
#pragma once
#include "platform/com/Types.h"

#include <memory>

class IInkBitmap {
public:
    virtual ~IInkBitmap() = default;
    virtual LONG BitmapHandle() const = 0;
    virtual LONG DcHandle() const = 0;
    virtual LONG Width() const = 0;
    virtual LONG Height() const = 0;
    // A new bitmap of the given size holding this one stretched over it (SRCCOPY).
    virtual std::unique_ptr<IInkBitmap> Stretch(LONG width, LONG height) const = 0;
};

// The bitmap reduced to fit into width x height, proportions kept and never enlarged; null when
// there is nothing to stretch.
std::unique_ptr<IInkBitmap> StretchToFit(const IInkBitmap* bitmap, LONG width, LONG height);

// What the stretched-bitmap getters of topics and notes answer: the handle of `bitmap` fitted into
// width x height, 0 when there is nothing to stretch. The stretched bitmap lives in `stretched`,
// owned by the topic or note, until the next call.
HRESULT StretchedBitmapHandle(const IInkBitmap* bitmap, LONG width, LONG height,
                              std::unique_ptr<IInkBitmap>& stretched, LONG* handle);
