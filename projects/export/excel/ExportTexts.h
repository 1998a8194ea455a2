// The texts of a topic's row in the exported sheet.
#pragma once
#include "platform/com/Types.h"
#include "typelib/Brennic.h"

#include <string>
#include <string_view>

namespace excelexport
{

// The notes without their carriage returns.
std::u16string WithoutCarriageReturns(std::u16string_view text);
// A date as the user's locale writes it, with the time only when it is not midnight; 0 (no date)
// stands for today. Empty for a value that is no date.
std::u16string DateText(DATE date);
// 1.5 days in hours is "12hour(s)" (a working day has eight hours), in days "1.5day(s)".
std::u16string DurationText(double duration, BNDurationUnit unit);
std::u16string DecimalText(LONG value);
// The link, followed by a blank and the arguments when there are any.
std::u16string HyperlinkAddress(std::u16string_view link, std::u16string_view arguments);

} // namespace excelexport
