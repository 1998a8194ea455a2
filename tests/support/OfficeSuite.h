// The office suite that some tests hand files to: its program, and whether the part a test needs is
// installed. A suite may come with only some of its parts (a spreadsheet without the word
// processor), so a test asks for the part it uses and skips with the answer's reason.
#pragma once
#include <string>

namespace bn::test
{

// LibreOffice's program, or an empty text when it is not installed.
std::string SofficeProgram();

enum class OfficePart { WordProcessor, Spreadsheet };
// Why `part` of the office suite cannot be used here; empty when it can.
std::string OfficePartMissing(OfficePart part);

} // namespace bn::test
