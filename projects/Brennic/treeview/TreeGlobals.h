// The program-wide state of the topic tree: the one tree control, the flag that an in-place caption
// editor is open, and the fixed colours the tree is painted with.
#pragma once
#include "Brennic/core/Colorref.h"

class CTreeExtendedCtrl;

// The one topic tree control of the main window; set by the view that creates it, null without one.
extern CTreeExtendedCtrl* g_pTreeCtrl;
// Set while a caption editor of the tree (text or ink) is open: Cut, Paste and Undo then act on the
// edit box, and the topic commands send no topic events.
extern bool g_bEditingCaption;

// The tree's fixed brushes and pens, as colours (0x00BBGGRR).
inline constexpr COLORREF g_brushDropRow = 0xFFE1C8;      // the row under the mouse during a drag-move
inline constexpr COLORREF g_brushSelectedRow = 0xFF6464;  // selected rows and the inside of the current row
inline constexpr COLORREF g_brushCaptionEdit = 0xFFC8C8;  // background of the caption edit box
inline constexpr COLORREF g_brushCurrentFrame = 0xFF8C8C; // the frame around the current row
inline constexpr COLORREF g_brushTreeBack = 0xFFFFFF;     // the window and the tree column
inline constexpr COLORREF g_brushHeader = 0xD8D0C6;       // header cells
inline constexpr COLORREF g_brushColumnFrame = 0xAAAAAA;  // the frame around each column
inline constexpr COLORREF g_penColumns = 0x99A8AC;        // the outline of each column
inline constexpr COLORREF g_penRows = 0x000000;           // the pen of the rows
inline constexpr COLORREF g_penTreeLines = 0xC8C8C8;      // tree lines, connectors and button stems
inline constexpr COLORREF g_penSpelling = 0x3232C8;       // spelling underlines
inline constexpr COLORREF g_headerShadow = 0x323232;      // bottom and right edge of a header cell
