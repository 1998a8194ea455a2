#include "platform/ink/IsfPackets.h"

#include <array>
#include <limits>

namespace bn::ink::isf
{

namespace
{

// Bits are read and written from the most significant bit of each byte down.
class BitReader
{
  public:
    explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

    bool bit()
    {
        if (pos_ >= data_.size() * 8) throw FormatError("packet data ends early");
        const bool b = (data_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return b;
    }
    uint64_t bits(unsigned count)
    {
        uint64_t v = 0;
        for (unsigned i = 0; i < count; ++i)
            v = v << 1 | (bit() ? 1 : 0);
        return v;
    }
    size_t bytesUsed() const { return (pos_ + 7) / 8; }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

class BitWriter
{
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

    void bits(uint64_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0;) {
            if (used_ == 0) out_.push_back(0);
            if ((value >> i) & 1) out_.back() |= uint8_t(0x80 >> used_);
            used_ = (used_ + 1) % 8;
        }
    }

  private:
    std::vector<uint8_t>& out_;
    unsigned used_ = 0;
};

// The eight default tables of the adaptive code: the data bits of each prefix length (the first
// entry, for the one-bit code of zero, is unused).
struct HuffTable {
    unsigned size;
    std::array<uint8_t, 10> bits;
    std::array<int64_t, 10> mins{};
};

constexpr std::array<HuffTable, 8> makeTables()
{
    std::array<HuffTable, 8> t{{
        {10, {0, 1, 2, 4, 6, 8, 12, 16, 24, 32}},
        {10, {0, 1, 1, 2, 4, 8, 12, 16, 24, 32}},
        {10, {0, 1, 1, 1, 2, 4, 8, 14, 22, 32}},
        {10, {0, 2, 2, 3, 5, 8, 12, 16, 24, 32}},
        {9, {0, 3, 4, 5, 8, 12, 16, 24, 32, 0}},
        {8, {0, 4, 6, 8, 12, 16, 24, 32, 0, 0}},
        {7, {0, 6, 8, 12, 16, 24, 32, 0, 0, 0}},
        {7, {0, 7, 8, 12, 16, 24, 32, 0, 0, 0}},
    }};
    // The smallest magnitude each prefix length stands for.
    for (HuffTable& table : t) {
        int64_t lower = 1;
        for (unsigned n = 1; n < table.size; ++n) {
            table.mins[n] = lower;
            lower += int64_t(1) << (table.bits[n] - 1);
        }
    }
    return t;
}

constexpr std::array<HuffTable, 8> kTables = makeTables();

// Second differences: each value is sent as x[i] - 2 x[i-1] + x[i-2]. The state keeps whole
// 64-bit values (differences of 32-bit values need up to 34 bits); arithmetic wraps.
class DeltaDelta
{
  public:
    int32_t inverse(uint64_t dd)
    {
        const uint64_t value = dd - d2_ + 2 * d1_;
        d2_ = d1_;
        d1_ = value;
        return int32_t(uint32_t(value));
    }

  private:
    uint64_t d1_ = 0;
    uint64_t d2_ = 0;
};

std::vector<int64_t> secondDifferences(std::span<const int32_t> values)
{
    std::vector<int64_t> out;
    out.reserve(values.size());
    int64_t d1 = 0, d2 = 0;
    for (const int32_t v : values) {
        out.push_back(v - 2 * d1 + d2);
        d2 = d1;
        d1 = v;
    }
    return out;
}

int32_t huffValue(BitReader& in, const HuffTable& table, bool allowExtra, int32_t& extra)
{
    unsigned prefix = 0;
    while (in.bit()) {
        if (++prefix > table.size) throw FormatError("bad adaptive code prefix");
    }
    extra = 0;
    if (prefix == 0) return 0;
    if (prefix < table.size) {
        const uint64_t raw = in.bits(table.bits[prefix]);
        const int64_t magnitude = int64_t(raw >> 1) + table.mins[prefix];
        // Stored values are 32-bit; larger magnitudes wrap as the format's writers do.
        const uint32_t v = uint32_t(uint64_t(magnitude));
        return int32_t((raw & 1) ? 0u - v : v);
    }
    if (prefix != table.size || !allowExtra) throw FormatError("bad adaptive code prefix");
    int32_t unused = 0;
    extra = huffValue(in, table, false, unused);
    return huffValue(in, table, false, unused);
}

std::vector<int32_t> decodeHuffman(ByteReader& in, unsigned tableIndex, size_t count)
{
    if (tableIndex >= kTables.size()) throw FormatError("unknown adaptive code table");
    const HuffTable& table = kTables[tableIndex];
    const std::span<const uint8_t> rest = in.bytes(in.remaining());
    BitReader bits(rest);
    DeltaDelta dd;
    std::vector<int32_t> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        int32_t extra = 0;
        const int32_t data = huffValue(bits, table, true, extra);
        uint64_t diff = uint64_t(int64_t(data));
        if (extra != 0) {
            const uint64_t magnitude = (uint64_t(int64_t(extra) >> 1) << 32) | uint32_t(data);
            diff = (extra & 1) ? 0 - magnitude : magnitude;
        }
        values.push_back(dd.inverse(diff));
    }
    // Give back what the code did not use.
    in = ByteReader(rest.subspan(bits.bytesUsed()));
    return values;
}

std::vector<int32_t> decodeBitPacked(ByteReader& in, unsigned bitCount, bool secondDifferences, size_t count)
{
    if (bitCount == 0) bitCount = 32;
    DeltaDelta dd;
    std::vector<int32_t> values;
    values.reserve(count);
    size_t i = 0;
    if (secondDifferences) {
        for (; i < count && i < 2; ++i) {
            const uint32_t v = in.mbUint32();
            const int64_t first = (v & 1) ? -int64_t(v >> 1) : int64_t(v >> 1);
            values.push_back(dd.inverse(uint64_t(first)));
        }
    }
    const std::span<const uint8_t> rest = in.bytes(in.remaining());
    BitReader bits(rest);
    const uint32_t signBit = uint32_t(1) << (bitCount - 1);
    for (; i < count; ++i) {
        uint32_t v = uint32_t(bits.bits(bitCount));
        if (v & signBit) v |= ~uint32_t(0) << (bitCount - 1);
        values.push_back(secondDifferences ? dd.inverse(uint64_t(int64_t(int32_t(v)))) : int32_t(v));
    }
    in = ByteReader(rest.subspan(bits.bytesUsed()));
    return values;
}

unsigned huffBits(int64_t magnitude, const HuffTable& table, unsigned& prefixLength)
{
    prefixLength = 1;
    while (prefixLength < table.size && magnitude >= table.mins[prefixLength])
        ++prefixLength;
    return table.bits[prefixLength - 1];
}

// Writes one value (|value| <= 2^31) in the table's code; returns the bits it takes. With a null
// writer only counts.
size_t huffPut(BitWriter* out, const HuffTable& table, int64_t value)
{
    if (value == 0) {
        if (out) out->bits(0, 1);
        return 1;
    }
    const int64_t magnitude = value < 0 ? -value : value;
    unsigned prefixLength = 0;
    const unsigned dataBits = huffBits(magnitude, table, prefixLength);
    if (out) {
        out->bits((uint64_t(1) << prefixLength) - 2, prefixLength);
        const uint64_t offset =
            uint64_t(magnitude - table.mins[prefixLength - 1]) & ((uint64_t(1) << (dataBits - 1)) - 1);
        out->bits(offset << 1 | (value < 0 ? 1 : 0), dataBits);
    }
    return prefixLength + dataBits;
}

// A second difference in the code: magnitudes beyond 32 bits go out as an escape prefix, the high
// part, then the low 32 bits.
size_t huffPutDifference(BitWriter* out, const HuffTable& table, int64_t dd)
{
    if (dd >= -int64_t(std::numeric_limits<int32_t>::max()) && dd <= std::numeric_limits<int32_t>::max())
        return huffPut(out, table, dd);
    const uint64_t magnitude = dd < 0 ? uint64_t(-dd) : uint64_t(dd);
    const int64_t extra = int64_t((magnitude >> 32) << 1 | (dd < 0 ? 1 : 0));
    const int64_t low = int32_t(uint32_t(magnitude));
    if (out) out->bits((uint64_t(1) << (table.size + 1)) - 2, table.size + 1);
    return table.size + 1 + huffPut(out, table, extra) + huffPut(out, table, low);
}

constexpr std::array<std::array<uint8_t, 2>, 24> kPackedProperty = {{
    {8, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 0}, {2, 1}, {2, 2},
    {2, 3}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {7, 0}, {7, 1},
}};

// The dictionary compression of old property data: flag bytes announce eight items each, low bit
// first; a set flag is a literal byte, a clear one a 12-bit position and 4-bit length (plus 3) in a
// 4096-byte window.
std::vector<uint8_t> decodeDictionary(std::span<const uint8_t> data)
{
    constexpr size_t window = 4096;
    std::array<uint8_t, window> ring{};
    size_t pos = window - 16;
    std::vector<uint8_t> out;
    unsigned flags = 0;
    size_t i = 0;
    const auto put = [&](uint8_t b) {
        out.push_back(b);
        ring[pos] = b;
        pos = (pos + 1) % window;
    };
    while (i < data.size()) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            flags = data[i++] | 0xFF00u;
            if (i >= data.size()) break;
        }
        if (flags & 1) {
            put(data[i++]);
            continue;
        }
        if (i + 2 > data.size()) throw FormatError("property data ends early");
        const uint8_t low = data[i++], high = data[i++];
        const size_t start = size_t(high & 0xF0) << 4 | low;
        const size_t length = size_t(high & 0x0F) + 3;
        for (size_t k = 0; k < length; ++k)
            put(ring[(start + k) % window]);
    }
    return out;
}

} // namespace

std::vector<int32_t> decodePackets(ByteReader& in, size_t count)
{
    const uint8_t algorithm = in.byte();
    // Every value takes at least one bit, so a count beyond that is false and is refused before
    // any memory is taken for it.
    if (count > in.remaining() * 8) throw FormatError("packet count larger than its data");
    switch (algorithm & 0xC0) {
    case 0x80:
        return decodeHuffman(in, algorithm & 0x1F, count);
    case 0x00:
        return decodeBitPacked(in, algorithm & 0x1F, (algorithm & 0x20) != 0, count);
    default:
        throw FormatError("unknown packet compression");
    }
}

void encodePackets(std::span<const int32_t> values, std::vector<uint8_t>& out)
{
    const std::vector<int64_t> diffs = secondDifferences(values);

    size_t best = 0, bestBits = std::numeric_limits<size_t>::max();
    for (size_t t = 0; t < kTables.size(); ++t) {
        size_t total = 0;
        for (const int64_t d : diffs)
            total += huffPutDifference(nullptr, kTables[t], d);
        if (total < bestBits) {
            bestBits = total;
            best = t;
        }
    }
    out.push_back(uint8_t(0x80 | best));
    BitWriter bits(out);
    for (const int64_t d : diffs)
        huffPutDifference(&bits, kTables[best], d);
}

std::vector<uint8_t> decodeProperty(std::span<const uint8_t> block)
{
    if (block.empty()) throw FormatError("empty property data");
    const uint8_t algorithm = block[0];
    const std::span<const uint8_t> data = block.subspan(1);
    if (algorithm & 0x80) {
        if (algorithm != 0x80) throw FormatError("unknown property compression");
        return decodeDictionary(data);
    }
    unsigned unitBytes = 1, index = algorithm & 0x1F;
    if (algorithm & 0x40) {
        unitBytes = 4;
        index = algorithm & 0x3F;
    } else if (algorithm & 0x20) {
        unitBytes = 2;
    }
    unsigned bitCount = index >= 16 ? index - 16 : 0, pad = 0;
    if (index < kPackedProperty.size()) {
        bitCount = kPackedProperty[index][0];
        pad = kPackedProperty[index][1];
    }
    if (bitCount == 0 || bitCount > unitBytes * 8) throw FormatError("bad property bit count");
    const size_t slots = data.size() * 8 / bitCount;
    if (slots < pad) throw FormatError("property data shorter than its padding");
    const size_t units = slots - pad;
    BitReader bits(data);
    std::vector<uint8_t> out;
    out.reserve(units * unitBytes);
    for (size_t u = 0; u < units; ++u) {
        uint32_t v = uint32_t(bits.bits(bitCount));
        if (unitBytes == 4 && (v >> (bitCount - 1)) & 1) v |= ~uint32_t(0) << (bitCount - 1);
        for (unsigned b = 0; b < unitBytes; ++b)
            out.push_back(uint8_t(v >> (8 * b)));
    }
    return out;
}

void encodeProperty(std::span<const uint8_t> bytes, std::vector<uint8_t>& out)
{
    out.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace bn::ink::isf
