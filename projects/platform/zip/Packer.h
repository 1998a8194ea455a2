// Packs bytes as they come into an entry as an archive stores it (raw deflate, with its sizes and
// CRC-32): the counterpart of Unpacker. Only the packed bytes are held, so bytes that pack well take
// little memory whatever their size.
#pragma once
#include "platform/zip/ZipReader.h"

#include <cstddef>
#include <memory>

namespace bn::zip {

class Packer {
public:
    Packer();
    ~Packer();
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // The next bytes; false once packing failed (no memory).
    bool feed(const void* data, size_t size);
    // Ends the packing: `out` takes the packed bytes, method 8, the sizes and the CRC-32 (its name,
    // date and the rest left as they are). False when packing failed.
    bool finish(StoredEntry& out);

private:
    bool deflateSome(int flush);

    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace bn::zip
