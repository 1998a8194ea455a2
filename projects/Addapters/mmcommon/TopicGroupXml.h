// The XML text of a topic MindManager holds, with values of one custom-attribute group set in it:
// put back as the topic's XML text, it makes one call of what would otherwise be a call a value. The
// values go into the group's element where the topic has one (a value it holds is replaced where it
// differs, one it lacks is added after the others) or into a new group's element that opens the
// topic; every other attribute, group and element, and every other character, stays as it is.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"

#include <optional>
#include <string>
#include <string_view>

// Nothing when `xml` is no single "ap:Topic" element that binds "ap" and "cor" to MindManager's
// application and core namespaces, when it holds the group in more than one element or in one that
// does not bind a single prefix of its own to the group's name (the values would not read back as
// set), or when a value does not fit into XML: such a topic is written value by value. `judged`: see
// TopicXmlText::parse.
std::optional<std::u16string> TopicGroupXml(std::u16string_view xml, std::u16string_view group,
                                            const AttributePairs& values, bool judged = false);
