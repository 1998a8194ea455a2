#include "Brennic/treeview/TopicClipboardDetails.h"

namespace {

constexpr LONG kDetailsVersion = 1;
// The smallest record: four empty strings, the attribute count, the four colours and widths, and
// four flags of two bytes.
constexpr size_t kMinRecordBytes = 4 * 4 + 4 + 4 * 4 + 4 * 2;
// Each attribute takes at least its two empty strings.
constexpr size_t kMinAttributeBytes = 8;

// FNV-1a over the block's bytes: enough to tell the block the details were written for from any
// other block that happens to be on the clipboard beside them.
std::uint64_t BlockHash(std::span<const std::uint8_t> block)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::uint8_t byte : block) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool IsFlag(VARIANT_BOOL value)
{
    return value == 0 || value == -1;
}

bool ReadDetails(TopicClipboardReader& in, TopicClipboardDetails& d)
{
    LONG attributes = 0;
    if (!(in.String(d.resources) && in.String(d.categories) && in.Int32(d.notesRtfColor) &&
          in.Int32(d.notesPenWidth) && in.Int32(d.notesPenColor) && in.Int32(d.notesFillColor) &&
          in.String(d.vectorGraphicsData) && in.Int32(attributes)))
        return false;
    if (attributes < 0 || size_t(attributes) > in.Remaining() / kMinAttributeBytes) return false;
    d.attributes.resize(size_t(attributes));
    for (auto& [name, value] : d.attributes)
        if (!in.String(name) || !in.String(value)) return false;
    if (!(in.Int16(d.locked) && in.Int16(d.notesLocked) && in.String(d.lockPassword) && in.Int16(d.expanded) &&
          in.Int16(d.levelStyle)))
        return false;
    return IsFlag(d.locked) && IsFlag(d.notesLocked) && IsFlag(d.expanded) && IsFlag(d.levelStyle);
}

} // namespace

std::vector<std::uint8_t> WriteTopicClipboardDetails(std::span<const TopicClipboardDetails> details,
                                                     std::span<const std::uint8_t> block)
{
    TopicClipboardWriter out;
    out.WriteInt32(kDetailsVersion);
    out.WriteUInt64(block.size());
    out.WriteUInt64(BlockHash(block));
    out.WriteInt32(LONG(details.size()));
    for (const TopicClipboardDetails& d : details) {
        out.WriteString(d.resources);
        out.WriteString(d.categories);
        out.WriteInt32(d.notesRtfColor);
        out.WriteInt32(d.notesPenWidth);
        out.WriteInt32(d.notesPenColor);
        out.WriteInt32(d.notesFillColor);
        out.WriteString(d.vectorGraphicsData);
        out.WriteInt32(LONG(d.attributes.size()));
        for (const auto& [name, value] : d.attributes) {
            out.WriteString(name);
            out.WriteString(value);
        }
        out.WriteInt16(d.locked);
        out.WriteInt16(d.notesLocked);
        out.WriteString(d.lockPassword);
        out.WriteInt16(d.expanded);
        out.WriteInt16(d.levelStyle);
    }
    return out.Take();
}

std::optional<std::vector<TopicClipboardDetails>> ReadTopicClipboardDetails(std::span<const std::uint8_t> data,
                                                                           std::span<const std::uint8_t> block,
                                                                           size_t records)
{
    TopicClipboardReader in(data);
    LONG version = 0, count = 0;
    std::uint64_t length = 0, hash = 0;
    if (!in.Int32(version) || version != kDetailsVersion || !in.UInt64(length) || !in.UInt64(hash) ||
        !in.Int32(count))
        return std::nullopt;
    if (length != block.size() || hash != BlockHash(block)) return std::nullopt;
    if (count < 0 || size_t(count) != records || size_t(count) > in.Remaining() / kMinRecordBytes)
        return std::nullopt;
    std::vector<TopicClipboardDetails> details(static_cast<size_t>(count));
    for (TopicClipboardDetails& d : details)
        if (!ReadDetails(in, d)) return std::nullopt;
    if (in.Remaining() != 0) return std::nullopt;
    return details;
}
