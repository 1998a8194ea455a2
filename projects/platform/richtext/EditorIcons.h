// The tool bar pictures of the rich-text editor and its preview: our own 16 x 16 drawings in one
// flat style (dark grey lines, one accent colour), made with QPainter so they stay sharp.
#pragma once
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace bn::richtext {

enum class EditorIcon {
    Open, Save, Cut, Copy, Paste, Undo, Redo, Find, DateTime, PageNumber, PageCount, Markers, Help,
    Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight, Justify, Numbering, Bullets, IndentMore,
    IndentLess, Table, Picture, Hyperlink, Ruler, PrintOptions, PrintPreview, Print, PagePrevious, PageNext,
    PageFirst, PageLast, Close, FillColor, TextColor, BackColor, LineColor,
};

QIcon editorIcon(EditorIcon icon);
// The 16-pixel pictures of every editor icon, to draw ahead (bn::ui::predrawIcons).
std::vector<std::pair<std::uint64_t, std::function<QImage()>>> editorPicturesToPredraw();

} // namespace bn::richtext
