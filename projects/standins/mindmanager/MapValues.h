// The names and value forms of MindManager's map format as the stand-in reads and writes them:
// namespaces, colours ("aarrggbb"), dates (xsd:dateTime), priorities and duration units (URNs),
// topic ids (OId: the 16 bytes of the GUID in base64) and custom attribute names.
#pragma once
#include "platform/com/Types.h"
#include "standins/mindmanager/MapTopic.h"

#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

inline constexpr std::string_view kApplicationNamespace = "http://schemas.mindjet.com/MindManager/Application/2003";
inline constexpr std::string_view kCoreNamespace = "http://schemas.mindjet.com/MindManager/Core/2003";
inline constexpr std::string_view kPrimitiveNamespace = "http://schemas.mindjet.com/MindManager/Primitive/2003";
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
// The namespace the stand-in wrote its maps in before it wrote MindManager's own: still read.
inline constexpr std::string_view kOwnNamespace = "urn:brennic:standins:map:application";
// The custom-attribute group that carries what the map format has no place for (a hyperlink's
// arguments); not one of the groups clients see.
inline constexpr std::u16string_view kStandInGroup = u"urn:brennic:standins:mindmanager";
// The URIs by which Document.xml names the entries of its archive: "mmarch://bin/X.bin".
inline constexpr std::string_view kArchiveScheme = "mmarch://";

// Appends text escaped for an attribute value or element content (line ends and tabs as
// character references, so attributes keep them); characters XML cannot hold are left out.
void appendEscaped(std::string& out, std::u16string_view text);
void appendEscapedUtf8(std::string& out, std::string_view text);

std::string colorText(const MapColor& c);
std::optional<MapColor> parseColor(std::string_view text);
std::string boolText(bool value);
std::optional<bool> parseBool(std::string_view text);
std::string numberText(double value);
std::optional<double> parseNumber(std::string_view text);
// "2024-05-01T09:30:00"; nullopt for a date that has none.
std::optional<std::string> dateTimeText(DATE date);
std::optional<DATE> parseDateTime(std::string_view text);
// "urn:mindjet:Prio1" to "urn:mindjet:Prio9"; nullopt for 0 (no priority).
std::optional<std::string> priorityText(LONG priority);
LONG parsePriority(std::string_view text);
// Duration unit codes 1 hours, 2 days, 3 weeks as "urn:mindjet:Hour", "...Day", "...Week".
std::optional<std::string> durationUnitText(LONG unit);
LONG parseDurationUnit(std::string_view text);

// A topic's GUID ("{...}") from its OId, and back; empty when the text is no 16-byte id.
std::u16string guidFromOid(std::string_view oid);
std::string oidFromGuid(std::u16string_view guid);
std::string base64(const void* data, size_t size);
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text);

// Custom attribute names are XML names in the file: characters a name cannot hold travel as
// "_xHHHH_" (UTF-16 code units in hex), and an "_x" that would read as such an escape has its "_"
// escaped.
std::string encodeName(std::u16string_view name);
std::u16string decodeName(std::string_view name);

// The part of a qualified name after its prefix.
std::string_view localName(std::string_view qualified);
std::string_view prefixOf(std::string_view qualified);

} // namespace bn::standins::mm
