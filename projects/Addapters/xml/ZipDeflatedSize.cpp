/*
 * Measures how many bytes raw deflate at the writers' level makes of a block. The block is
 * deflated into a 64 KiB scratch buffer that is overwritten each round, and only the output is
 * counted. Counting stops once the limit is reached, so a block that compresses poorly costs
 * little to judge.
 */
#include "Addapters/xml/ZipDeflatedSize.h"

#include <algorithm>
#include <array>
#include <zlib.h>

uint64_t ZipDeflatedSize(const void* data, size_t size, uint64_t limit)
{
    z_stream zs{};
    if (deflateInit2(&zs, kZipDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return limit;
    std::array<unsigned char, 1 << 16> sink;
    const auto* next = static_cast<const unsigned char*>(data);
    size_t left = size;
    uint64_t produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END && produced < limit) {
        // Input goes in slices of at most 1 MiB, so avail_in, a uInt, cannot overflow. The last
        // slice, or an empty block at once, is fed with Z_FINISH.
        const size_t piece = std::min<size_t>(left, size_t(1) << 20);
        zs.next_in = const_cast<Bytef*>(next);
        zs.avail_in = static_cast<uInt>(piece);
        next += piece;
        left -= piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = sink.data();
            zs.avail_out = static_cast<uInt>(sink.size());
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                return limit;
            }
            produced += sink.size() - zs.avail_out;
        } while (zs.avail_out == 0 && rc != Z_STREAM_END && produced < limit);
    }
    deflateEnd(&zs);
    return std::min(produced, limit);
}
