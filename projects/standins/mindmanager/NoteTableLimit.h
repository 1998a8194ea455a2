// A table in a note's XHTML too large to show (a few kilobytes of a map can name a million cells,
// which would take gigabytes as a rich-text document) is shown as its text: a line saying so, then a
// line for each row, its cells' text apart by tabs. Tables are shown in their order as long as the
// note's cells stay within what can be shown.
#pragma once
#include "platform/richtext/RtfReader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

inline constexpr size_t kMaxShownNoteCells = size_t(richtext::MaxTableCells);

// The XHTML with each table beyond the bound so replaced; none when every table can be shown.
std::optional<std::string> limitNoteTables(std::string_view xhtml);

} // namespace bn::standins::mm
