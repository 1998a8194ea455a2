// MindManager names each topic in its XML text by an OId: the 16 bytes of the topic's GUID in base64
// (line breaks and blanks around the characters allowed). These convert it to the GUID text the
// automation gives ("{...}", upper case) and back.
#pragma once
#include <string>
#include <string_view>

// The topic's GUID text; empty when `oid` is not the base64 of exactly 16 bytes.
std::u16string GuidFromOid(std::string_view oid);
// The OId of a GUID text (braced, any case); empty when `guid` is no GUID.
std::string OidFromGuid(std::u16string_view guid);
