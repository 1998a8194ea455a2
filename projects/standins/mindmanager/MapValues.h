// The names and value forms of MindManager's map format that only the stand-in reads and writes:
// namespaces, dates (xsd:dateTime), inlined bytes and qualified names. What the adapters read too
// (the application and core namespaces, colours, numbers, priorities, duration units, custom
// attribute names) is in common/MmValueText.h, topic ids (OIds) in common/MmOid.h.
#pragma once
#include "common/MmValueText.h"
#include "platform/com/Types.h"
#include "platform/xml/ElementNamespaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::standins::mm
{

using mmtext::kApplicationNamespace;
using mmtext::kCoreNamespace;
using mmtext::kXsiNamespace;
inline constexpr std::string_view kPrimitiveNamespace = "http://schemas.mindjet.com/MindManager/Primitive/2003";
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

// "2024-05-01T09:30:00"; nullopt for a date that has none.
std::optional<std::string> dateTimeText(DATE date);
std::optional<DATE> parseDateTime(std::string_view text);
// Bytes inlined in the text (an attachment's); line breaks and blanks may wrap them.
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text);

// Qualified names: the part after the prefix, the prefix, and a name made of both.
using xml::localName;
using xml::prefixOf;
using xml::qualifiedName;

} // namespace bn::standins::mm
