// What the spreadsheet stand-in's objects share: the application's workbooks, each with its one
// sheet, and the conversions of the VARIANT values the object model takes.
#pragma once
#include "platform/com/Variant.h"
#include "standins/excel/Worksheet.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bn::standins::excel
{

// Longest text a cell holds; longer content is cut there.
constexpr size_t kMaxCellText = 32767;

struct WorkbookDocument {
    std::u16string title;
    Worksheet sheet;
    std::filesystem::path file; // where it was saved when the application was made visible
};

struct ApplicationState {
    std::vector<std::shared_ptr<WorkbookDocument>> workbooks; // the last one is active
    bool visible = false;
};

// Raises the error object of the stand-in and answers `hr`.
HRESULT fail(HRESULT hr, const std::string& description);

// VARIANT arguments as the object model converts them; false (the error object raised) when the
// value has no such form.
bool toDouble(const VARIANT& value, double& out);
bool toLong(const VARIANT& value, LONG& out);
bool toBool(const VARIANT& value, bool& out);
bool toText(const VARIANT& value, std::u16string& out);
// An optional argument that was left out.
bool isMissing(const VARIANT& value);

} // namespace bn::standins::excel

// Served by every range object of this process: the stand-in finds the cells of a range that a
// client hands back (a hyperlink's anchor) through it.
struct ICellRange : IUnknown {
    virtual bn::standins::excel::CellRect Rect() = 0;
    virtual bn::standins::excel::WorkbookDocument* Document() = 0;
};
inline constexpr IID IID_ICellRange = {0x0E678FE0, 0x43BC, 0x4C05, {0x8E, 0x49, 0xDE, 0x3F, 0x6F, 0x37, 0xD0, 0x18}};
BN_IID_OF(ICellRange);
