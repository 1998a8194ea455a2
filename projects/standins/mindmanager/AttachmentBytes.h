// The bytes of an attachment or of a picture in notes. Attachments read from one entry of a map file
// share them (the entry is unpacked once however many name it); they never change once made. Bytes
// read from a map file can stay packed as its archive stores them, unpacked only as they are read
// (into a file the attachment is saved as, say): an attachment then takes no more memory than its
// entry does in the file.
#pragma once
#include "platform/zip/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace bn::standins::mm
{

class AttachmentBytes
{
  public:
    AttachmentBytes(); // none
    AttachmentBytes(std::vector<uint8_t> bytes); // NOLINT(google-explicit-constructor): held as they are
    AttachmentBytes(std::initializer_list<uint8_t> bytes) : AttachmentBytes(std::vector<uint8_t>(bytes)) {}
    // The bytes of `entry` as an archive stores them, known to unpack whole to its size and CRC-32.
    static AttachmentBytes packed(std::shared_ptr<const zip::StoredEntry> entry);

    size_t size() const;
    // Hands the bytes to `sink` piece by piece; false when the sink takes no more or (for bytes in a
    // damaged entry, which `packed` rules out) they cannot be unpacked whole.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;
    bool read(const Sink& sink) const;
    // The bytes in one block: those held, or the packed ones unpacked into a block of their own
    // (empty when they cannot be). For bytes that are used whole, as a picture's are.
    std::shared_ptr<const std::vector<uint8_t>> whole() const;
    uint32_t crc() const;
    // The archive's entry the bytes are packed in, or null for bytes held as they are.
    const zip::StoredEntry* stored() const { return stored_.get(); }
    const std::shared_ptr<const zip::StoredEntry>& storedEntry() const { return stored_; }

    // The same bytes, not only equal ones.
    bool shares(const AttachmentBytes& other) const { return held_ == other.held_ && stored_ == other.stored_; }
    friend bool operator==(const AttachmentBytes& a, const AttachmentBytes& b);
    friend bool operator==(const AttachmentBytes& a, const std::vector<uint8_t>& b) { return *a.whole() == b; }

  private:
    std::shared_ptr<const std::vector<uint8_t>> held_; // null when packed
    std::shared_ptr<const zip::StoredEntry> stored_;   // null when held
};

} // namespace bn::standins::mm
