/*
 * Holds an attachment's bytes either as a shared, unchanging block (held_) or as a shared archive
 * entry still packed (stored_). read streams either form, whole gives them as one block, and crc
 * gives their CRC-32. Equality tries the cheap tests before unpacking anything.
 */
#include "standins/mindmanager/AttachmentBytes.h"

#include "platform/zip/Unpacker.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

namespace bn::standins::mm
{

namespace
{

const std::shared_ptr<const std::vector<uint8_t>>& none()
{
    // One shared empty block serves every default-made value and every failed whole(), so none of
    // them allocates.
    static const auto empty = std::make_shared<const std::vector<uint8_t>>();
    return empty;
}

} // namespace

AttachmentBytes::AttachmentBytes() : held_(none()) {}

AttachmentBytes::AttachmentBytes(std::vector<uint8_t> bytes)
    : held_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)))
{
}

AttachmentBytes AttachmentBytes::packed(std::shared_ptr<const zip::StoredEntry> entry)
{
    AttachmentBytes bytes;
    // Clearing held_ sends size, read and crc down the packed branch.
    bytes.held_.reset();
    bytes.stored_ = std::move(entry);
    return bytes;
}

size_t AttachmentBytes::size() const { return held_ ? held_->size() : size_t(stored_->info.uncompressedSize); }

bool AttachmentBytes::read(const Sink& sink) const
{
    if (held_) {
        // A held block goes out in slices of at most 2^30 bytes, so 3 GiB takes three calls; an
        // empty block makes no call and returns true.
        constexpr size_t kPiece = size_t(1) << 30;
        for (size_t done = 0; done < held_->size(); done += kPiece)
            if (!sink(held_->data() + done, std::min(kPiece, held_->size() - done))) return false;
        return true;
    }
    // True only when the unpacker reports no error.
    return zip::Unpacker::unpack(stored_->info, stored_->packed, [&](const char* data, size_t size) {
               return sink(reinterpret_cast<const uint8_t*>(data), size);
           }) == zip::Error::None;
}

std::shared_ptr<const std::vector<uint8_t>> AttachmentBytes::whole() const
{
    if (held_) return held_;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    // Reserving the unpacked size lets the pieces be appended without reallocating.
    bytes->reserve(size());
    if (!read([&](const uint8_t* data, size_t size) {
            bytes->insert(bytes->end(), data, data + size);
            return true;
        }))
        return none();
    return bytes;
}

uint32_t AttachmentBytes::crc() const
{
    // Packed bytes use the CRC their archive records, with no unpacking.
    if (stored_) return stored_->info.crc;
    uLong crc = crc32(0, nullptr, 0);
    read([&](const uint8_t* data, size_t size) {
        // The cast to uInt holds here because held pieces are at most 1 GiB.
        crc = crc32(crc, data, uInt(size));
        return true;
    });
    return uint32_t(crc);
}

bool operator==(const AttachmentBytes& a, const AttachmentBytes& b)
{
    // Cheapest first: identity, then size and CRC, then identical packed bytes, and only then both
    // unpacked whole.
    if (a.shares(b)) return true;
    if (a.size() != b.size() || a.crc() != b.crc()) return false;
    if (a.stored_ && b.stored_ && a.stored_->info.method == b.stored_->info.method &&
        a.stored_->packed == b.stored_->packed)
        return true;
    return *a.whole() == *b.whole();
}

} // namespace bn::standins::mm
