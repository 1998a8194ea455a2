// The namespaces and value forms of MindManager's XML text, read and written alike by the adapters
// and by the MindManager stand-in: colours ("aarrggbb"), booleans, numbers, priorities and duration units (URNs),
// and the names of custom attributes. Topic ids (OIds) are in MmOid.h.
#pragma once
#include "platform/com/Types.h"

#include <optional>
#include <string>
#include <string_view>

// A colour as the XML text gives it ("aarrggbb", or "rrggbb" for an opaque one), each part 0 to 255.
struct MmColor {
    LONG alpha = 255, red = 0, green = 0, blue = 0;
    bool operator==(const MmColor&) const = default;
};

namespace mmtext
{

inline constexpr std::string_view kApplicationNamespace = "http://schemas.mindjet.com/MindManager/Application/2003";
inline constexpr std::string_view kCoreNamespace = "http://schemas.mindjet.com/MindManager/Core/2003";
// The XML schema instance namespace, whose "nil" MindManager's maps use.
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// "aarrggbb" in lower case, each part clamped to 0..255.
std::string ColorText(const MmColor& c);
// "aarrggbb" or "rrggbb" (opaque), hex digits of either case; nothing for any other text.
std::optional<MmColor> ParseColor(std::string_view text);

std::string BoolText(bool value);
// "true" or "1", "false" or "0"; nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

// The shortest text that reads back as `value`.
std::string NumberText(double value);
// A finite number as the whole text; nothing for anything else.
std::optional<double> ParseNumber(std::string_view text);

// "urn:mindjet:Prio1" to "urn:mindjet:Prio9"; nothing for 0 (no priority).
std::optional<std::string> PriorityText(LONG priority);
// 1 to 9; 0 for any other text.
LONG ParsePriority(std::string_view text);

// Duration unit codes 1 hours, 2 days, 3 weeks as "urn:mindjet:Hour", "...Day", "...Week".
std::optional<std::string> DurationUnitText(LONG unit);
// Months count as weeks; minutes and anything unknown as hours.
LONG ParseDurationUnit(std::string_view text);

// Custom attribute names are XML names in the text: characters a name cannot hold travel as
// "_xHHHH_" (UTF-16 code units in hex), and an "_x" that would read as such an escape has its "_"
// escaped.
std::string EncodeName(std::u16string_view name);
std::u16string DecodeName(std::string_view name);
// Whether `prefix` can name a namespace: an XML name without a colon.
bool IsPrefixName(std::u16string_view prefix);

} // namespace mmtext
