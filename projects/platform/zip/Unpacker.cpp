/*
 * Unpacks one entry as its packed bytes arrive. Stored data goes straight to give, and deflated
 * data goes through a raw inflater into a 64 KiB buffer whose output also goes to give. give
 * refuses data beyond the recorded size and keeps the CRC-32. The first error is latched in
 * error_, and finish then compares the total and the CRC with the record.
 */
#include "platform/zip/Unpacker.h"

#include <zlib.h>

#include <algorithm>

namespace bn::zip {

struct Unpacker::Stream {
    z_stream z{};
    bool ended = false;
    unsigned char out[64 * 1024];
};

Unpacker::Unpacker(const EntryInfo& info) : info_(info), crc_(uint32_t(crc32(0, nullptr, 0)))
{
    if (info.method == 8) {
        stream_ = std::make_unique<Stream>();
        if (inflateInit2(&stream_->z, -MAX_WBITS) != Z_OK) {
            stream_.reset();
            error_ = Error::NoMemory;
        }
    } else if (info.method != 0) {
        // An unknown method latches ReadFailed, so feed returns it at once and finish reports it.
        error_ = Error::ReadFailed;
    }
}

Unpacker::~Unpacker()
{
    if (stream_)
        inflateEnd(&stream_->z);
}

Error Unpacker::give(const char* data, size_t size, const ZipReader::Sink& sink)
{
    // got_ never exceeds the recorded size, so the subtraction cannot wrap: with 100 recorded and
    // 90 got, a 20-byte piece is refused before the sink sees it.
    if (size > info_.uncompressedSize - got_)
        return Error::SizeMismatch;
    got_ += size;
    // Callers pass at most 1 GiB here (a stored piece) or 64 KiB (inflate output), so the uInt
    // cast keeps the whole size.
    crc_ = uint32_t(crc32(crc_, reinterpret_cast<const Bytef*>(data), uInt(size)));
    return sink(data, size) ? Error::None : Error::NoMemory;
}

Error Unpacker::feed(const char* packed, size_t size, const ZipReader::Sink& sink)
{
    if (error_ != Error::None)
        return error_;
    if (!stream_) {
        for (size_t done = 0; error_ == Error::None && done < size;) {
            const size_t piece = std::min<size_t>(size - done, size_t(1) << 30);
            error_ = give(packed + done, piece, sink);
            done += piece;
        }
        return error_;
    }
    z_stream& z = stream_->z;
    // Once the deflate stream ends, any packed bytes left over are ignored without an error.
    while (size > 0 && !stream_->ended && error_ == Error::None) {
        const uInt in = uInt(std::min<size_t>(size, size_t(1) << 30));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
        z.avail_in = in;
        while (error_ == Error::None && !stream_->ended) {
            z.next_out = stream_->out;
            z.avail_out = sizeof stream_->out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_MEM_ERROR)
                error_ = Error::NoMemory;
            else if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                error_ = Error::ReadFailed;
            const size_t made = sizeof stream_->out - z.avail_out;
            if (error_ == Error::None && made > 0)
                error_ = give(reinterpret_cast<const char*>(stream_->out), made, sink);
            if (rc == Z_STREAM_END)
                stream_->ended = true;
            // Room left in the buffer means inflate ran out of input or reached the end, so the
            // next outer pass supplies more.
            if (z.avail_out > 0)
                break; // the input is used up
        }
        const size_t used = in - z.avail_in;
        // Input that inflate cannot use at all would otherwise loop forever.
        if (used == 0 && !stream_->ended && error_ == Error::None)
            error_ = Error::ReadFailed; // no way on
        packed += used;
        size -= used;
    }
    return error_;
}

Error Unpacker::finish()
{
    if (error_ != Error::None)
        return error_;
    if (got_ != info_.uncompressedSize)
        return Error::SizeMismatch;
    return crc_ == info_.crc ? Error::None : Error::CrcMismatch;
}

Error Unpacker::unpack(const EntryInfo& info, std::string_view packed, const ZipReader::Sink& sink)
{
    Unpacker unpacker(info);
    // feed's error stays in error_, and finish returns that error first, so nothing is lost by
    // ignoring feed's result.
    unpacker.feed(packed.data(), packed.size(), sink);
    return unpacker.finish();
}

} // namespace bn::zip
