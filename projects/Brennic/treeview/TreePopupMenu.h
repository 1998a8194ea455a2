// A popup menu of the topic tree as the tree decides it: one of the main window's menu resources
// (its first popup) with the items the tree adds, retitles or leaves out for the topic under the
// mouse. The window around the tree builds the real menu from it, so the resource's commands keep
// their texts, states and routing, and the added items travel the main window's route by their ids.
#pragma once
#include "platform/com/Types.h"

#include <string>
#include <vector>

struct TreeMenuItem {
    UINT command = 0;
    std::u16string text; // as shown (already translated)
    bool operator==(const TreeMenuItem&) const = default;
};

struct TreePopupMenu {
    static constexpr UINT TopicMenu = 168;
    static constexpr UINT SpellingMenu = 318;

    UINT resource = 0;
    // Before the resource's items, in this order.
    std::vector<TreeMenuItem> top;
    // When `submenu` has items: a popup titled `submenuText` put before the resource's first separator.
    std::u16string submenuText;
    std::vector<TreeMenuItem> submenu;
    // Items of the resource shown with another text, and items of the resource left out.
    std::vector<TreeMenuItem> retitled;
    std::vector<UINT> removed;
    // After a separator at the end.
    std::vector<TreeMenuItem> appended;
};
