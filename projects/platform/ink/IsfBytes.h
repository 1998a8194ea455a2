// Byte-level reading and writing of serialized ink: a bounded reader over a span that refuses to
// read past its end, and the variable-length integers the format is built from (seven bits a byte,
// low bits first, the top bit set on every byte but the last; signed values carry the sign in the
// lowest bit). Private to the ink layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace bn::ink::isf
{

// Thrown inside the decoder when the data is not valid serialized ink; caught at its entry point.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ByteReader
{
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    size_t position() const { return pos_; }

    uint8_t byte();
    std::span<const uint8_t> bytes(size_t count);
    // A reader over the next `count` bytes, which this reader skips.
    ByteReader sub(size_t count) { return ByteReader(bytes(count)); }
    // Unsigned values of at most 32 (five bytes) or 64 bits (ten bytes).
    uint32_t mbUint32();
    uint64_t mbUint64();
    // A signed value: magnitude in the upper bits, the sign in bit 0.
    int64_t mbSigned();
    float float32();
    double float64();

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

void putMbUint(std::vector<uint8_t>& out, uint64_t value);
void putMbSigned(std::vector<uint8_t>& out, int64_t value);
size_t mbSize(uint64_t value);
void putFloat32(std::vector<uint8_t>& out, float value);
void putUint32le(std::vector<uint8_t>& out, uint32_t value);

} // namespace bn::ink::isf
