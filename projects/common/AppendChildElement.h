#pragma once
#include <pugixml.hpp>
#include <string_view>

// Appends an element `name` in the namespace "Parameters" as the last child of `parent` (an element
// or the document) and returns it; a null node when it cannot be appended or `name` is empty. The
// element declares the namespace itself (xmlns="Parameters") unless it already holds where the
// element is placed, as a namespace-aware writer would.
pugi::xml_node AppendChildElement(pugi::xml_node parent, std::u16string_view name);
