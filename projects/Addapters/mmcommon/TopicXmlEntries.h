// What a topic's own XML text names of the bytes MindManager keeps beside the text: its attachments
// and the pictures of its notes, each by the entry (the text of a "cor:Uri") that holds its bytes.
// A topic MindManager makes again from such a text takes the bytes under new entries (added to the
// new topic first), and the text goes back with the new entries in place of the old ones and the new
// topic's OId; every other character stays as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TopicXmlEntries {
    // Each attachment's entry ("ap:AttachmentData"), in order; "" for one that names none.
    std::vector<std::u16string> attachments;
    // Each note picture ("ap:NotesData"): its name (ImageUri) and its entry.
    std::vector<std::pair<std::u16string, std::u16string>> pictures;
    // The names of the pictures the notes show, each once, in the order the notes first show them.
    std::vector<std::u16string> shown;
};

// Nothing when `xml` is no single "ap:Topic" element.
std::optional<TopicXmlEntries> ReadTopicXmlEntries(std::u16string_view xml);

struct TopicXmlEdits {
    std::u16string oid; // the top's OId; empty: as it stands
    // The new entry of the attachment at each position; none: as it stands.
    std::vector<std::optional<std::u16string>> attachments;
    // The new entry of the pictures of each name.
    std::vector<std::pair<std::u16string, std::u16string>> pictures;
};

// `xml` with the edits made; nothing when it is no single "ap:Topic" element.
std::optional<std::u16string> EditTopicXmlEntries(std::u16string_view xml, const TopicXmlEdits& edits);

// The new entry of each picture a topic's notes showed (`before`), when the topic made again shows
// as many (`after`, its notes written from the same rich text): the pictures are taken in the order
// the notes show them. Nothing is paired when the two do not show as many.
std::vector<std::pair<std::u16string, std::u16string>> PairPictureEntries(const TopicXmlEntries& before,
                                                                          const TopicXmlEntries& after);
