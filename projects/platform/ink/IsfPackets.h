// The compressions of serialized ink. Packet data (one value per point of a stroke) starts with an
// algorithm byte: 0x80 | n is the adaptive code with default table n over second differences
// ("delta-delta"); 0x00 | bits packs every value into `bits` bits (0 meaning 32), with 0x20 set when
// the values are second differences whose first two are written as variable-length integers.
// Property data (bytes) starts with an algorithm byte too: bit packing of bytes, 16-bit or 32-bit
// words, or 0x80 for the old dictionary compression. Private to the ink layer.
#pragma once
#include "platform/ink/IsfBytes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bn::ink::isf
{

// Reads `count` packet values from the reader (algorithm byte and all) and leaves the reader after
// the last byte they use. Throws FormatError on data that cannot be decoded.
std::vector<int32_t> decodePackets(ByteReader& in, size_t count);

// Writes the values with the adaptive code over second differences, picking the default table
// that gives the fewest bytes.
void encodePackets(std::span<const int32_t> values, std::vector<uint8_t>& out);

// Decodes a whole block of property data (algorithm byte first) into its bytes.
std::vector<uint8_t> decodeProperty(std::span<const uint8_t> block);

// Writes property bytes uncompressed: algorithm byte 0 (bytes of eight bits), then the bytes.
void encodeProperty(std::span<const uint8_t> bytes, std::vector<uint8_t>& out);

} // namespace bn::ink::isf
