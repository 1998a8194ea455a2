// What a topic has in the model beyond the fields of the topic clipboard block: its resources and
// categories, its note's drawing and colours, its named attributes, its lock, whether it is expanded
// and whether its look is its level's. Other programs read the block as it stands, so these travel
// beside it, under a format of their own, one record for each record of the block and in the same
// order; a paste here rebuilds equal topics from the two together.
//
// The details name the block they belong to (its length and a hash of its bytes): a block that
// another program put on the clipboard without them, or next to details of another block, is pasted
// from its own fields alone.
//
// Layout (little-endian, strings as in the block: a byte count and UTF-16LE):
//   int32 version (1), uint64 block length, uint64 block hash, int32 record count, then per record:
//   string resources, string categories, int32 note text colour, int32 note pen width, int32 note
//   pen colour, int32 note fill colour, string vector drawing (base64), int32 attribute count and
//   per attribute string name, string value, int16 locked, int16 notes locked, string lock password
//   (as the model keeps it: hashed), int16 expanded, int16 level style.
#pragma once
#include "Brennic/treeview/TopicClipboardBlock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

inline constexpr char16_t kTaskClipboardDetailsFormat[] = u"BNTaskClipboardDetails";

struct TopicClipboardDetails {
    std::u16string resources;
    std::u16string categories;
    LONG notesRtfColor = 0xFFFFFF;
    LONG notesPenWidth = 2;
    LONG notesPenColor = 0;
    LONG notesFillColor = 0xFFFFFF;
    std::u16string vectorGraphicsData;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    VARIANT_BOOL locked = 0;
    VARIANT_BOOL notesLocked = 0;
    std::u16string lockPassword;
    VARIANT_BOOL expanded = -1;
    VARIANT_BOOL levelStyle = 0; // the topic shows its level's font and colours, not its own
};

// The details of every record of `block`, in record order.
std::vector<std::uint8_t> WriteTopicClipboardDetails(std::span<const TopicClipboardDetails> details,
                                                     std::span<const std::uint8_t> block);

// The details for `block` when `data` holds them: well formed to the last byte, naming this very
// block and holding one record for each of its `records`. Nothing otherwise.
std::optional<std::vector<TopicClipboardDetails>> ReadTopicClipboardDetails(std::span<const std::uint8_t> data,
                                                                           std::span<const std::uint8_t> block,
                                                                           size_t records);
