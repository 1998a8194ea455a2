// What the editors of a topic's XML text (FreshTopicXml, TopicGroupXml) share: the checks that a
// text is one they may edit and the pieces of markup they write.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/TopicXmlText.h"

#include <string>
#include <string_view>

// Whether `value` reaches MindManager through XML exactly as it is (XML cannot carry every
// character a call can).
bool FitsInXml(std::u16string_view value);

// ` name="value"`, the value escaped.
void AppendXmlAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value);

// An attribute's value as a reader takes it: character and entity references resolved, nothing
// else changed (MindManager keeps line breaks and blanks as they stand). Nothing for a reference
// that does not resolve.
std::optional<std::u16string> XmlAttributeText(std::u16string_view raw);

// Whether the topic element `topic` names binds "ap" and "cor" to MindManager's application and core
// namespaces (and no other prefix to the core one), and none of its parts binds them again: the parts
// the editors add and find are named with those prefixes.
bool BindsMindManagerPrefixes(const TopicXmlText& topic);

// Whether a group's name, its values and their names (XML names as they stand) reach MindManager
// through XML as they are.
bool GroupFitsInXml(std::u16string_view group, const AttributePairs& attributes);

// A custom-attribute group's element with its values in their order: "<cor:Custom Index="0"
// Uri=group xmlns:cst0=group cst0:name=value .../>", the names encoded as MindManager's text holds them.
std::u16string CustomGroupElement(std::u16string_view group, const AttributePairs& attributes);
