#pragma once
#include "platform/com/ComBstr.h"

#include <pugixml.hpp>
#include <string_view>

// A copy of the text of the attribute `name` of `element`; an empty (not null) string when there is
// no such attribute or no element.
bn::com::CComBSTR GetNodeAttribute(pugi::xml_node element, std::u16string_view name);
