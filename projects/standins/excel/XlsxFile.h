// Saving the stand-in's workbook as an .xlsx file (through libxlsxwriter): every cell's content is
// written as a text cell, whatever it looks like, with its font, fill, comment and hyperlink;
// column widths and row outline levels are kept.
#pragma once
#include "standins/excel/Worksheet.h"

#include <string>

namespace bn::standins::excel
{

// False, with `error` set, when the file cannot be written.
bool writeXlsx(const Worksheet& sheet, const std::u16string& title, const std::string& path, std::string& error);

} // namespace bn::standins::excel
