#pragma once
#include <pugixml.hpp>
#include <string_view>

// Gives `element` the attribute `name` with the text `value`, replacing the value of an attribute of
// that name. False when `element` is no element or `name` is empty.
bool SetNodeAttribute(pugi::xml_node element, std::u16string_view name, std::u16string_view value);
