#include "Brennic/treeview/TopicClipboardBlock.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

// Ids are drawn in 0 to 32767, so -1 never starts a record.
constexpr LONG kMaxTaskID = 32767;
// OLE Automation dates of 1 January 100 and 31 December 9999, 23:59:59.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;

bool ReadAttachments(TopicClipboardReader& in, std::vector<TopicClipboardAttachment>& attachments)
{
    LONG count = 0;
    if (!in.Int32(count) || count < 0) return false;
    // Each attachment takes at least its empty name, its date and its size: 16 bytes.
    if (size_t(count) > in.Remaining() / 16) return false;
    attachments.resize(size_t(count));
    for (TopicClipboardAttachment& attachment : attachments) {
        std::uint32_t size = 0;
        if (!in.String(attachment.fileName) || !in.Date(attachment.timeModified) || !in.UInt32(size) ||
            !in.Bytes(attachment.content, size))
            return false;
    }
    return true;
}

// Fields 2 to 26 (and the attachments) of a record whose id has been read.
bool ReadRecord(TopicClipboardReader& in, TopicClipboardRecord& r, bool withAttachments)
{
    if (!(in.String(r.name) && in.Int32(r.priority) && in.Date(r.startDate) && in.Date(r.endDate) &&
          in.Double(r.duration) && in.Int32(r.durationUnit) && in.Int32(r.percentComplete) && in.String(r.notes) &&
          in.String(r.fontName) && in.String(r.tabletData) && in.String(r.tabletDataNotes) &&
          in.Int16(r.isTabletTask) && in.Int32(r.fontHeight) && in.Int32(r.backColor) && in.Int32(r.foreColor) &&
          in.Int32(r.penWidth) && in.Int16(r.bold) && in.Int16(r.italic) && in.Int16(r.underline) &&
          in.Int16(r.strikeOut) && in.UInt8(r.alpha) && in.Int32(r.parentID) && in.String(r.hyperlink) &&
          in.String(r.hyperlinkName) && in.String(r.hyperlinkArgs)))
        return false;
    if (r.priority < 0 || r.priority > 9) return false;
    // The model takes hours and days.
    if (r.durationUnit != 0 && r.durationUnit != 1) return false;
    return !withAttachments || ReadAttachments(in, r.attachments);
}

std::optional<std::vector<TopicClipboardRecord>> ReadBlock(std::span<const std::uint8_t> data, bool withAttachments)
{
    TopicClipboardReader in(data);
    std::vector<TopicClipboardRecord> records;
    std::unordered_set<LONG> ids;
    for (;;) {
        LONG id = 0;
        if (!in.Int32(id)) return std::nullopt;
        if (id == kTopicClipboardEndMarker) break;
        if (id < 0 || id > kMaxTaskID) return std::nullopt;
        TopicClipboardRecord& record = records.emplace_back();
        record.id = id;
        if (!ReadRecord(in, record, withAttachments)) return std::nullopt;
        // A parent must come earlier in the same block: the paste looks it up among the topics it made.
        if (record.parentID != 0 && ids.count(record.parentID) == 0) return std::nullopt;
        ids.insert(id);
    }
    if (in.Remaining() != 0) return std::nullopt;
    return records;
}

} // namespace

template <class T> bool TopicClipboardReader::Raw(T* value, size_t width)
{
    if (width > Remaining()) return false;
    std::uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
    m_pos += width;
    *value = T(v);
    return true;
}

bool TopicClipboardReader::Int32(LONG& value)
{
    std::uint32_t raw = 0;
    if (!Raw(&raw, 4)) return false;
    value = LONG(raw);
    return true;
}

bool TopicClipboardReader::UInt32(std::uint32_t& value)
{
    return Raw(&value, 4);
}

bool TopicClipboardReader::UInt64(std::uint64_t& value)
{
    return Raw(&value, 8);
}

bool TopicClipboardReader::Int16(VARIANT_BOOL& value)
{
    std::uint16_t raw = 0;
    if (!Raw(&raw, 2)) return false;
    value = VARIANT_BOOL(raw);
    return true;
}

bool TopicClipboardReader::UInt8(std::uint8_t& value)
{
    return Raw(&value, 1);
}

bool TopicClipboardReader::Double(double& value)
{
    std::uint64_t raw = 0;
    if (!Raw(&raw, 8)) return false;
    value = std::bit_cast<double>(raw);
    return std::isfinite(value);
}

bool TopicClipboardReader::Date(DATE& value)
{
    return Double(value) && value >= kMinDate && value < kMaxDate;
}

bool TopicClipboardReader::String(std::u16string& text)
{
    std::uint32_t bytes = 0;
    if (!UInt32(bytes) || bytes % 2 != 0 || bytes > Remaining()) return false;
    text.resize(bytes / 2);
    for (char16_t& unit : text) {
        unit = char16_t(m_data[m_pos] | m_data[m_pos + 1] << 8);
        m_pos += 2;
    }
    return true;
}

bool TopicClipboardReader::Bytes(std::vector<std::uint8_t>& out, std::uint32_t count)
{
    if (count > Remaining()) return false;
    out.assign(m_data.begin() + std::ptrdiff_t(m_pos), m_data.begin() + std::ptrdiff_t(m_pos + count));
    m_pos += count;
    return true;
}

void TopicClipboardWriter::WriteInt32(LONG value)
{
    const auto raw = std::uint32_t(value);
    for (int i = 0; i < 4; ++i) m_bytes.push_back(std::uint8_t(raw >> (8 * i)));
}

void TopicClipboardWriter::WriteInt16(std::int16_t value)
{
    const auto raw = std::uint16_t(value);
    m_bytes.push_back(std::uint8_t(raw));
    m_bytes.push_back(std::uint8_t(raw >> 8));
}

void TopicClipboardWriter::WriteUInt64(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) m_bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void TopicClipboardWriter::WriteUInt8(std::uint8_t value)
{
    m_bytes.push_back(value);
}

void TopicClipboardWriter::WriteDouble(double value)
{
    const auto raw = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) m_bytes.push_back(std::uint8_t(raw >> (8 * i)));
}

void TopicClipboardWriter::WriteString(std::u16string_view text)
{
    WriteInt32(LONG(text.size() * 2));
    for (char16_t unit : text) {
        m_bytes.push_back(std::uint8_t(unit));
        m_bytes.push_back(std::uint8_t(unit >> 8));
    }
}

void TopicClipboardWriter::WriteBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void TopicClipboardWriter::WriteRecord(const TopicClipboardRecord& r, bool withAttachments)
{
    WriteInt32(r.id);
    WriteString(r.name);
    WriteInt32(r.priority);
    WriteDouble(r.startDate);
    WriteDouble(r.endDate);
    WriteDouble(r.duration);
    WriteInt32(r.durationUnit);
    WriteInt32(r.percentComplete);
    WriteString(r.notes);
    WriteString(r.fontName);
    WriteString(r.tabletData);
    WriteString(r.tabletDataNotes);
    WriteInt16(r.isTabletTask);
    WriteInt32(r.fontHeight);
    WriteInt32(r.backColor);
    WriteInt32(r.foreColor);
    WriteInt32(r.penWidth);
    WriteInt16(r.bold);
    WriteInt16(r.italic);
    WriteInt16(r.underline);
    WriteInt16(r.strikeOut);
    WriteUInt8(r.alpha);
    WriteInt32(r.parentID);
    WriteString(r.hyperlink);
    WriteString(r.hyperlinkName);
    WriteString(r.hyperlinkArgs);
    if (!withAttachments) return;
    WriteInt32(LONG(r.attachments.size()));
    for (const TopicClipboardAttachment& attachment : r.attachments) {
        WriteString(attachment.fileName);
        WriteDouble(attachment.timeModified);
        WriteInt32(LONG(attachment.content.size()));
        WriteBytes(attachment.content);
    }
}

std::optional<TopicClipboardBlock> ParseTopicClipboardBlock(std::span<const std::uint8_t> data, bool preferAttachments)
{
    for (bool withAttachments : {preferAttachments, !preferAttachments}) {
        if (auto records = ReadBlock(data, withAttachments))
            return TopicClipboardBlock{std::move(*records), withAttachments};
    }
    return std::nullopt;
}
