// Small value types of the topic tree's core.
#pragma once
#include "platform/com/Types.h"
#include "typelib/Brennic.h"

struct TreePoint {
    LONG x = 0;
    LONG y = 0;
    bool operator==(const TreePoint&) const = default;
};

enum class ScrollBarKind { Vertical, Horizontal };

inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
