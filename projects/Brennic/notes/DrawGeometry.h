// Integer pixel geometry of the drawing layer, with the rules of the original platform: a rectangle
// is (left, top, right, bottom) with the right and bottom edges outside it, may be stored
// unnormalised while it is dragged out, and is empty when it has no width or no height.
#pragma once
#include "platform/com/Types.h"

#include <algorithm>

struct DrawPoint {
    LONG x = 0;
    LONG y = 0;
    bool operator==(const DrawPoint&) const = default;
};

struct DrawSize {
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const DrawSize&) const = default;
};

struct DrawRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const DrawRect&) const = default;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(DrawPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    DrawRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    DrawRect Offset(LONG dx, LONG dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    DrawRect Inflated(LONG d) const { return {left - d, top - d, right + d, bottom + d}; }
};

// The common part of two rectangles; the empty rectangle (0, 0, 0, 0) when they do not meet.
inline DrawRect IntersectRects(const DrawRect& a, const DrawRect& b)
{
    const DrawRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? DrawRect{} : r;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline DrawRect UnionRects(const DrawRect& a, const DrawRect& b)
{
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// a * b / c rounded to the nearest integer, halves away from zero; -1 for c = 0.
inline LONG DrawMulDiv(LONG a, LONG b, LONG c)
{
    if (c == 0) return -1;
    long long p = (long long)a * b;
    const bool negative = (p < 0) != (c < 0);
    unsigned long long n = p < 0 ? -p : p;
    const unsigned long long d = c < 0 ? -(long long)c : c;
    n = (n + d / 2) / d;
    return negative ? -LONG(n) : LONG(n);
}

// What a drawing read from outside may hold: coordinates and sizes within +-MaxDrawCoordinate and
// pen widths up to MaxDrawPenWidth. Well beyond any note drawing, and small enough that sums,
// differences and the doubled pen bands of hit tests and line ends stay far from overflowing.
constexpr LONG MaxDrawCoordinate = 1 << 20;
constexpr LONG MaxDrawPenWidth = 1000;
constexpr LONG MaxDrawTextHeight = 1000; // points, either sign
inline LONG ClampDrawCoordinate(LONG v)
{
    return std::clamp(v, -MaxDrawCoordinate, MaxDrawCoordinate);
}
inline LONG ClampDrawPenWidth(LONG v)
{
    return std::clamp(v, LONG(0), MaxDrawPenWidth);
}
inline DrawRect ClampDrawRect(const DrawRect& r)
{
    return {ClampDrawCoordinate(r.left), ClampDrawCoordinate(r.top), ClampDrawCoordinate(r.right),
            ClampDrawCoordinate(r.bottom)};
}

// Key flags that come with a mouse event, with the values of the original mouse messages.
namespace DrawKey {
constexpr UINT LButton = 0x0001;
constexpr UINT Shift = 0x0004;
constexpr UINT Control = 0x0008;
} // namespace DrawKey
