// Unpacks an entry's packed bytes (stored or deflated) as they come, handing the data on piece by
// piece, and judges them as the archive reader judges an entry: never unpacked beyond the recorded
// size, and exactly that size with the recorded CRC-32 in the end.
#pragma once
#include "platform/zip/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace bn::zip {

class Unpacker {
public:
    explicit Unpacker(const EntryInfo& info);
    ~Unpacker();
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    // The next packed bytes. The first error stops the unpacking and stays: ReadFailed for damaged
    // data or a method other than stored and deflated, SizeMismatch for data beyond the recorded
    // size, NoMemory when `sink` takes no more.
    Error feed(const char* packed, size_t size, const ZipReader::Sink& sink);
    // After the last packed bytes: whether they were the whole entry.
    Error finish();

    // All of an entry's packed bytes at once.
    static Error unpack(const EntryInfo& info, std::string_view packed, const ZipReader::Sink& sink);

private:
    Error give(const char* data, size_t size, const ZipReader::Sink& sink);

    struct Stream;
    EntryInfo info_;
    std::unique_ptr<Stream> stream_; // the inflater of a deflated entry
    Error error_ = Error::None;
    uint64_t got_ = 0;
    uint32_t crc_ = 0;
};

} // namespace bn::zip
