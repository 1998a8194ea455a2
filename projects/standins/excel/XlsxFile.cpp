/*
 * Writes a Worksheet to an .xlsx file through libxlsxwriter, every cell as text with its font,
 * fill, link and comment. Formats keeps one format per distinct look, so cells that look alike
 * share a format. writeXlsx sets the title, then the column widths and row outline levels, then
 * writes the cells. A single ok flag holds the first failure: once it is false, later calls are
 * skipped, yet workbook_close still runs.
 */
#include "standins/excel/XlsxFile.h"

#include "platform/com/Bstr.h"
#include "standins/common/XmlText.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace bn::standins::excel
{

namespace
{

using com::utf16ToUtf8;

lxw_color_t rgbOf(uint32_t colorref)
{
    // Swaps the low and third bytes and keeps the middle one: 0x00FF8040 becomes 0x400000 | 0x8000
    // | 0xFF = 0x4080FF.
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

uint8_t underlineOf(LONG style)
{
    // Any style not listed here, None included, maps to no underline.
    switch (style) {
    case xlUnderlineStyleSingle:
        return LXW_UNDERLINE_SINGLE;
    case xlUnderlineStyleDouble:
        return LXW_UNDERLINE_DOUBLE;
    case xlUnderlineStyleSingleAccounting:
        return LXW_UNDERLINE_SINGLE_ACCOUNTING;
    case xlUnderlineStyleDoubleAccounting:
        return LXW_UNDERLINE_DOUBLE_ACCOUNTING;
    default:
        return LXW_UNDERLINE_NONE;
    }
}

// One format per distinct font and fill; the default look needs none.
class Formats
{
  public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* of(const Cell& cell)
    {
        // A default font with no fill gets no format, so the cell keeps the workbook's default
        // look and no format is added.
        if (cell.font == CellFont() && !cell.fill) return nullptr;
        // Cells that differ in any of these fields get separate formats, and cells equal in all of
        // them share one.
        const auto key =
            std::tuple(cell.font.name, cell.font.size, cell.font.color.value_or(0xFFFFFFFFu), cell.font.bold,
                       cell.font.italic, cell.font.strikethrough, cell.font.underline, cell.fill.value_or(0xFFFFFFFFu));
        auto it = formats_.find(key);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(book_);
        // When no format can be added, the cell is written without one instead of failing.
        if (!f) return nullptr;
        const std::string name = xmlSafeUtf8(cell.font.name);
        format_set_font_name(f, name.c_str());
        format_set_font_size(f, cell.font.size);
        if (cell.font.color) format_set_font_color(f, rgbOf(*cell.font.color));
        if (cell.font.bold) format_set_bold(f);
        if (cell.font.italic) format_set_italic(f);
        if (cell.font.strikethrough) format_set_font_strikeout(f);
        // underlineOf maps unknown styles to none, so such a style adds no underline.
        if (cell.font.underline != xlUnderlineStyleNone) format_set_underline(f, underlineOf(cell.font.underline));
        if (cell.fill) {
            // Without the solid pattern the background colour would not show as a fill.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgbOf(*cell.fill));
        }
        // The format belongs to the workbook, which releases it on close; the map only caches the
        // pointer by key.
        formats_.emplace(key, f);
        return f;
    }

  private:
    using Key = std::tuple<std::u16string, double, uint32_t, bool, bool, bool, LONG, uint32_t>;
    lxw_workbook* book_;
    std::map<Key, lxw_format*> formats_;
};

// Addresses are written as URIs: a path of this machine becomes a file address, anything else
// (a web or mail address, a relative name) stays as it is.
std::string urlOf(const std::u16string& address)
{
    const std::string url = xmlSafeUtf8(address);
    return !url.empty() && url.front() == '/' ? "file://" + url : url;
}

bool check(lxw_error e, const char* what, std::string& error)
{
    if (e == LXW_NO_ERROR) return true;
    // The message is only set on failure, as "what: library text", so after a success it keeps any
    // earlier message.
    error = std::string(what) + ": " + lxw_strerror(e);
    return false;
}

} // namespace

bool writeXlsx(const Worksheet& sheet, const std::u16string& title, const std::string& path, std::string& error)
{
    // When the workbook cannot be made, no file is written and nothing needs closing.
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        error = "the workbook cannot be made";
        return false;
    }
    std::string titleText = xmlSafeUtf8(title);
    lxw_doc_properties properties{};
    // The pointer points into titleText, which is a named local so it stays valid for the rest of
    // the function.
    properties.title = titleText.data();
    workbook_set_properties(book, &properties);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    Formats formats(book);
    // A null worksheet makes ok false from the start, so every later step is skipped and the
    // workbook is only closed.
    bool ok = ws != nullptr;

    // Because of short-circuiting, no more calls are made after the first failure, and error keeps
    // that first message.
    for (const auto& [column, width] : sheet.columnWidths())
        ok = ok && check(worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr), "column width",
                         error);
    for (const auto& [row, level] : sheet.rowLevels()) {
        // The fields are hidden, level and collapsed, so the row gets only its outline level, at
        // the default height.
        lxw_row_col_options options{0, uint8_t(level), 0};
        ok = ok && check(worksheet_set_row_opt(ws, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, nullptr, &options),
                         "row outline", error);
    }
    for (const auto& [where, cell] : sheet.cells()) {
        // The loop stops at the first cell or comment that fails.
        if (!ok) break;
        const auto row = lxw_row_t(where.first);
        const auto column = lxw_col_t(where.second);
        lxw_format* format = formats.of(cell);
        const std::string text = utf16ToUtf8(cell.text);
        lxw_error e = LXW_NO_ERROR;
        if (cell.link) {
            // The link shows the cell's text and uses the cell's format.
            e = worksheet_write_url_opt(ws, row, column, urlOf(cell.link->address).c_str(), format, text.c_str(),
                                        nullptr);
            // An address the file format cannot hold (too long, too many links) leaves the text.
            if (e != LXW_NO_ERROR) e = worksheet_write_string(ws, row, column, text.c_str(), format);
        } else if (!cell.text.empty()) {
            e = worksheet_write_string(ws, row, column, text.c_str(), format);
        } else if (format) {
            // A cell with no link, no text and no format writes nothing; with a format, a blank
            // cell keeps its fill or font.
            e = worksheet_write_blank(ws, row, column, format);
        }
        // Assigning ok here is enough, since the loop has already stopped once ok is false.
        ok = check(e, "cell", error);
        if (ok && cell.comment) {
            // Points to pixels at 96 dots per inch.
            lxw_comment_options options{};
            // A comment 150 points wide becomes 200 pixels; the clamp turns zero or negative sizes
            // into 1 and keeps the value within uint16_t.
            options.width = uint16_t(std::clamp(cell.comment->width * 4 / 3, 1.0, 65535.0));
            options.height = uint16_t(std::clamp(cell.comment->height * 4 / 3, 1.0, 65535.0));
            // Unlike a cell's text, a comment and a link reach the file as they are.
            const std::string comment = xmlSafeUtf8(cell.comment->text);
            ok = check(worksheet_write_comment_opt(ws, row, column, comment.c_str(), &options), "comment", error);
        }
    }
    // The workbook is always closed, which frees it; its error is reported only when nothing
    // failed before.
    const lxw_error closed = workbook_close(book);
    if (ok && closed != LXW_NO_ERROR) {
        error = std::string("the workbook cannot be saved: ") + lxw_strerror(closed);
        ok = false;
    }
    return ok;
}

} // namespace bn::standins::excel
