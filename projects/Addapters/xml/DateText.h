// Dates in native documents. Topic dates are written day first as "d/m/yyyy", followed by ".N" when
// the time of day, rounded to the nearest eighth of a day, is N eighths (1..8; 8 is 22:30 or later).
// ".N" reads back as N times three hours, and ".8" as 23:59 of the same day, so a date read back is
// on its own day and is written with the same text again.
// Attachment times are written "dd.mm.yyyy hh:mm". Both forms are read back without the locale, so
// a document means the same date on every machine.
#pragma once
#include "platform/com/Types.h"

#include <string>
#include <string_view>

// Empty for a value that is no date (NaN, infinite, outside the years 100 to 9999).
std::u16string DateToText(DATE date);
std::u16string AttachmentTimeToText(DATE date);

// Reads either form ("d/m/yyyy[.N]" or "dd.mm.yyyy hh:mm", blanks around it ignored). False, with
// *date untouched, for any other text and for one that names no real date.
bool TextToDate(std::u16string_view text, DATE* date);
// The same straight from UTF-8 text, with the same result as for the text converted to UTF-16.
bool TextToDate(std::string_view text, DATE* date);
