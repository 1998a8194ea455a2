// The caption ink of a MindManager 6 topic's XML text brought up to date from a task: the part of
// the ink update command that works on the text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The top-level topic loses its caption ink groups ("ap:InkGroup"); for a handwritten caption it
// gets a new group "ap:InkGroup"/"ap:InkData"/"cor:Base64" holding `tabletData` (an empty ink when
// there is none), placed before the topic's first note sketch ("ap:OneInkSketch") or else after its
// last child. Elements are told by namespace and the new ones take the prefixes the text binds to
// MindManager's namespaces. Every other character of the text stays as it was. Nothing when the
// text is no single topic element, or when it needs no change (a text caption without ink): the
// topic's XML is then left alone, and a long one is not copied.
std::optional<std::u16string> UpdateInkXml(std::u16string_view xml, bool tabletCaption, std::u16string_view tabletData);
