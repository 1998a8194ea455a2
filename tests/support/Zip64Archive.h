// Archives (of less than 4 GiB) whose entries give their sizes in zip64 fields only, as writers do
// for entries of 4 GiB and more, and some for any: both sizes in the headers read 0xFFFFFFFF.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bn::test
{

struct Zip64Entry {
    std::string name;
    std::string data;
    bool deflate = false;
    uint32_t crcFlip = 0; // bits flipped in the recorded CRC-32: damaged data
    std::string comment;  // the directory record's
    uint64_t claimedSize = 0; // the size its records give, when not the data's (a member never read)
    uint64_t claimedPacked = 0; // the packed size its records give, when not the packed data's (forged)
};

// `data` deflated, raw, as an entry holds it.
inline std::string deflatedRaw(const std::string& data)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

inline std::string zip64Archive(const std::vector<Zip64Entry>& entries)
{
    const auto put = [](std::string& b, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>(v >> (8 * i)));
    };
    std::string archive, directory;
    for (const Zip64Entry& e : entries) {
        const std::string packed = e.deflate ? deflatedRaw(e.data) : e.data;
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size()))) ^ e.crcFlip;
        const uint64_t offset = archive.size();
        for (const bool central : {false, true}) {
            std::string& b = central ? directory : archive;
            put(b, central ? 0x02014b50 : 0x04034b50, 4);
            if (central) put(b, 45, 2);  // made by
            put(b, 45, 2);               // needed
            put(b, 0, 2);                // flags
            put(b, e.deflate ? 8 : 0, 2);
            put(b, 0x584A6D20, 4);       // time and date
            put(b, crc, 4);
            put(b, 0xFFFFFFFFu, 4);      // packed size: in the zip64 field
            put(b, 0xFFFFFFFFu, 4);      // size: in the zip64 field
            put(b, e.name.size(), 2);
            put(b, 20, 2);               // extra
            if (central) {
                put(b, e.comment.size(), 2);
                put(b, 0, 4);            // disk, internal attributes
                put(b, 0, 4);            // external attributes
                put(b, offset, 4);
            }
            b += e.name;
            put(b, 1, 2);
            put(b, 16, 2);
            put(b, e.claimedSize ? e.claimedSize : e.data.size(), 8);
            put(b, e.claimedPacked ? e.claimedPacked : packed.size(), 8);
            if (central) b += e.comment;
        }
        archive += packed;
    }
    const uint64_t at = archive.size();
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, entries.size(), 2);
    put(archive, entries.size(), 2);
    put(archive, directory.size(), 4);
    put(archive, at, 4);
    put(archive, 0, 2);
    return archive;
}

} // namespace bn::test
