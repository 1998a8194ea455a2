// One column of the topic tree. The tree control keeps the live list; the settings keep a saved
// list of the same record, of which only caption, width and visibility are filled.
#pragma once
#include "Brennic/core/Colorref.h"

#include <memory>
#include <string>
#include <vector>

struct IBNDrawColumnHandler;

struct TreeColumn {
    std::u16string caption;  // built-in columns: the translated key; add-in columns: as given
    LONG right = 0;          // x of the right edge in content pixels: left + width, or left when hidden
    LONG left = 0;           // x of the left edge: 0 for the first column, else the previous right edge
    LONG width = 0;          // requested width in pixels
    bool isTree = false;     // this column shows the topic tree
    LONG visible = 1;        // 1 shown, 0 hidden
    COLORREF colour = 0;     // background colour
    DWORD cookie = 0;        // handed to the add-in that added the column; 0 for built-in columns
    // The add-in's draw handler, null for built-in columns. One COM reference is held for all copies
    // of the record: whoever stores a handler gives the pointer a deleter that calls Release, so the
    // reference goes when the last copy does (the interface need not be complete here).
    std::shared_ptr<IBNDrawColumnHandler> handler;
};

// What the settings need of the topic tree control: its live columns in display order.
class TreeColumnSource {
public:
    virtual const std::vector<TreeColumn>& TreeColumns() const = 0;

protected:
    ~TreeColumnSource() = default;
};
