// The ink of a handwritten caption and of the note as MindManager 5 keeps it in a topic's XML text.
// Both functions edit only the children of the top-level "ap:Topic": nested subtopics, their ink
// and every other character of the text stay as they were. Elements are told by namespace, and
// what is written takes the prefixes the text binds to MindManager's namespaces.
#pragma once
#include <string>
#include <string_view>

// Takes the caption ink out: every "ap:InkGroup" child, and with them the note's "ap:OneInkSketch".
// A topic without caption ink (or a text that is no topic) is returned unchanged and `xmlChanged`
// stays as it was; otherwise `xmlChanged` becomes true.
std::u16string RemoveInk(std::u16string_view xml, bool& xmlChanged);

// Writes the caption ink and the note ink: the caption's "PlainText" is emptied, the old ink groups
// and note sketch go, and the fragment MindManager reads is put before the topic's end tag (an
// empty ink as an ink without strokes). A topic written as one empty-element tag is returned
// unchanged with `xmlChanged` as it was; otherwise `xmlChanged` becomes true.
std::u16string WriteInk(std::u16string_view xml, std::u16string_view captionInk, std::u16string_view noteInk,
                        bool& xmlChanged);
