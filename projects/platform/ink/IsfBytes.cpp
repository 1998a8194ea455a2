#include "platform/ink/IsfBytes.h"

#include <bit>
#include <cstring>

namespace bn::ink::isf
{

namespace
{

uint64_t readMb(ByteReader& r, int maxBytes)
{
    uint64_t value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        const uint8_t b = r.byte();
        if (i * 7 < 64) value |= uint64_t(b & 0x7F) << (i * 7);
        if (!(b & 0x80)) return value;
    }
    throw FormatError("variable-length integer too long");
}

} // namespace

uint8_t ByteReader::byte()
{
    if (pos_ >= data_.size()) throw FormatError("data ends early");
    return data_[pos_++];
}

std::span<const uint8_t> ByteReader::bytes(size_t count)
{
    if (count > remaining()) throw FormatError("data ends early");
    const auto span = data_.subspan(pos_, count);
    pos_ += count;
    return span;
}

uint32_t ByteReader::mbUint32()
{
    return uint32_t(readMb(*this, 5));
}

uint64_t ByteReader::mbUint64()
{
    return readMb(*this, 10);
}

int64_t ByteReader::mbSigned()
{
    const uint64_t v = mbUint64();
    const int64_t magnitude = int64_t(v >> 1);
    return (v & 1) ? -magnitude : magnitude;
}

float ByteReader::float32()
{
    const auto b = bytes(4);
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return std::bit_cast<float>(bits);
}

double ByteReader::float64()
{
    const auto b = bytes(8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[size_t(i)];
    return std::bit_cast<double>(bits);
}

void putMbUint(std::vector<uint8_t>& out, uint64_t value)
{
    while (value > 0x7F) {
        out.push_back(uint8_t(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

void putMbSigned(std::vector<uint8_t>& out, int64_t value)
{
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    putMbUint(out, magnitude << 1 | (value < 0 ? 1 : 0));
}

size_t mbSize(uint64_t value)
{
    size_t n = 1;
    while (value > 0x7F) {
        value >>= 7;
        ++n;
    }
    return n;
}

void putFloat32(std::vector<uint8_t>& out, float value)
{
    putUint32le(out, std::bit_cast<uint32_t>(value));
}

void putUint32le(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace bn::ink::isf
