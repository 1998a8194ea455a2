// The bytes of the topic clipboard block: topic records one after the other, then the end marker -1.
// Integers and doubles are little-endian; a string is its byte count (two per UTF-16 unit) and the
// UTF-16LE text, an empty string a count of 0. The block carries no flag telling whether its records
// hold attachments: the writer decides by the tree's attachment mode, and the reader tries both.
#pragma once
#include "Brennic/treeview/TopicClipboardRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr char16_t kTaskClipboardFormat[] = u"BNTaskClipboardFormat";
inline constexpr LONG kTopicClipboardEndMarker = -1;

// Appends to a block under construction.
class TopicClipboardWriter
{
  public:
    void WriteInt32(LONG value);
    void WriteInt16(std::int16_t value);
    void WriteUInt8(std::uint8_t value);
    void WriteDouble(double value);
    // Empty and null strings both go out as a count of 0.
    void WriteString(std::u16string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // Fields 1 to 26 of the record; the attachment block only with `withAttachments`.
    void WriteRecord(const TopicClipboardRecord& record, bool withAttachments);
    void WriteEndMarker() { WriteInt32(kTopicClipboardEndMarker); }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

  private:
    std::vector<std::uint8_t> m_bytes;
};

struct TopicClipboardBlock {
    std::vector<TopicClipboardRecord> records;
    bool withAttachments = false; // which of the two record layouts the block turned out to use
};

// Reads a whole block and checks it before anyone builds a topic from it: every count lies within the
// bytes that remain (string counts even), ids lie in 0 to 32767, priorities and duration units are
// ones the model takes, dates and durations are finite, every parent id names an earlier record, and
// the end marker is the last four bytes. The layout the tree's mode writes is tried first, then the
// other one. Nothing when neither reads the block.
std::optional<TopicClipboardBlock> ParseTopicClipboardBlock(std::span<const std::uint8_t> data,
                                                            bool preferAttachments);
