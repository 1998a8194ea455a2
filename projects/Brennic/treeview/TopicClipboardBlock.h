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
    void WriteUInt64(std::uint64_t value);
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

// Reads the fields of a block (or of the details beside it) front to back; every read checks the
// bytes that remain first and fails, taking nothing, when they are too few.
class TopicClipboardReader
{
  public:
    explicit TopicClipboardReader(std::span<const std::uint8_t> data) : m_data(data) {}

    size_t Remaining() const { return m_data.size() - m_pos; }
    bool Int32(LONG& value);
    bool UInt32(std::uint32_t& value);
    bool UInt64(std::uint64_t& value);
    bool Int16(VARIANT_BOOL& value);
    bool UInt8(std::uint8_t& value);
    // A finite double; a date also lies within the years 100 to 9999.
    bool Double(double& value);
    bool Date(DATE& value);
    // A byte count that is even and no more than the bytes that remain, then the text.
    bool String(std::u16string& text);
    bool Bytes(std::vector<std::uint8_t>& out, std::uint32_t count);

  private:
    // Little-endian fields into a host integer of the same width.
    template <class T> bool Raw(T* value, size_t width);

    std::span<const std::uint8_t> m_data;
    size_t m_pos = 0;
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
