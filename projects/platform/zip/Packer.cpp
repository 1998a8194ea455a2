/*
 * Packs bytes into a raw deflate stream, with no zlib header or trailer, and keeps a running
 * CRC-32 and byte count of the input. Each chunk of output is appended to one string, which finish
 * moves into a StoredEntry with those figures. A failed init, a stream error or a failed
 * allocation sets a flag that every later feed and finish reports as false.
 */
#include "platform/zip/Packer.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace bn::zip {

struct Packer::Stream {
    z_stream z{};
    bool ready = false;
    bool failed = false;
    uint64_t size = 0;
    uLong crc = crc32(0, nullptr, 0);
    std::string packed;
};

Packer::Packer() : stream_(std::make_unique<Stream>())
{
    // Negative window bits select raw deflate, the form an entry of method 8 holds.
    stream_->ready = deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    stream_->failed = !stream_->ready;
}

Packer::~Packer()
{
    if (stream_->ready)
        deflateEnd(&stream_->z);
}

bool Packer::deflateSome(int flush)
{
    z_stream& z = stream_->z;
    unsigned char out[64 * 1024];
    for (;;) {
        z.next_out = out;
        z.avail_out = sizeof out;
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) {
            stream_->failed = true;
            return false;
        }
        try {
            stream_->packed.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
        } catch (const std::bad_alloc&) {
            stream_->failed = true;
            return false;
        }
        // With Z_NO_FLUSH, room left in the buffer means deflate has used up its input; with
        // Z_FINISH it must loop until Z_STREAM_END, since the tail may need several buffers.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out > 0)
            return true;
    }
}

bool Packer::feed(const void* data, size_t size)
{
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0 && !stream_->failed) {
        // The piece has to fit avail_in's uInt, so 3 GiB goes in as three 1 GiB pieces.
        const uInt piece = uInt(std::min<size_t>(size, size_t(1) << 30));
        stream_->crc = crc32(stream_->crc, p, piece);
        stream_->size += piece;
        stream_->z.next_in = const_cast<Bytef*>(p);
        stream_->z.avail_in = piece;
        // A failure shows up in stream_->failed, which ends the loop, so the return value is not
        // needed here.
        deflateSome(Z_NO_FLUSH);
        p += piece;
        size -= piece;
    }
    return !stream_->failed;
}

bool Packer::finish(StoredEntry& out)
{
    if (stream_->failed || !deflateSome(Z_FINISH))
        return false;
    out.info.method = 8;
    out.info.uncompressedSize = stream_->size;
    out.info.compressedSize = stream_->packed.size();
    out.info.crc = uint32_t(stream_->crc);
    out.packed = std::move(stream_->packed);
    // Leaves the moved-from string in a known empty state.
    stream_->packed.clear();
    return true;
}

} // namespace bn::zip
