// The columns of the exported sheet and the dispatch ids the export calls the spreadsheet's
// objects by.
#pragma once
#include "platform/com/Types.h"

namespace excelexport
{

// Column numbers, 1 for A. Without numbering there is no number column and every other column
// moves one to the left.
struct Columns {
    int number, name, start, end, duration, priority, complete, resources, categories, hyperlink, notes;

    static Columns For(bool numbering)
    {
        const int shift = numbering ? 0 : 1;
        return {1 - shift, 2 - shift, 3 - shift, 4 - shift,  5 - shift, 6 - shift,
                7 - shift, 8 - shift, 9 - shift, 10 - shift, 11 - shift};
    }
};

enum DispId : DISPID {
    dispGroup = 46,
    dispBold = 96,
    dispColorIndex = 97,
    dispColor = 99,
    dispItalic = 101,
    dispSize = 104,
    dispStrikethrough = 105,
    dispUnderline = 106,
    dispName = 110,
    dispWidth = 122,
    dispHeight = 123,
    dispInterior = 129,
    dispFont = 146,
    dispAdd = 181,
    dispTitle = 199,
    dispColumnWidth = 242,
    dispRows = 258,
    dispContent = 264,
    dispVisible = 558,
    dispAddComment = 1389,
    dispHyperlinks = 1393,
    dispShape = 1582,
};

constexpr LONG xlUnderlineStyleSingle = 2;
constexpr LONG xlUnderlineStyleNone = -4142;

} // namespace excelexport
