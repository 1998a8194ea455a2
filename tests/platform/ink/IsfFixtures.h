// Serialized ink for the codec tests.
//
// kPublishedSample is the base64 ink of a sample published by Microsoft in its .NET documentation
// code samples (the WPF stroke snippets, class MyBorder, field strokesString, C# and Visual Basic
// versions), written by the Windows ink platform: a drawing-attributes block with mantissas, a
// metric block, a scale-and-translate transform with its double-precision table, and strokes whose
// packets use the adaptive code.
//
// The other fixtures were built by hand from the published description of the format, byte by
// byte, with the compressions the platform writes; the comments give each block.
#pragma once
#include <cstdint>
#include <vector>

namespace inkfix
{

inline constexpr const char* kPublishedSample = "AOoFAxBIEEVqGwIAWf9GahsCAFn/GRQyCACAEAIAAABCMwgAgA"
                                                "wCAAAAQhWrqtNBq6rTQaVh0MSr+ivFHyEVVFVVVVV1OkBUVVVVVXU6QJ7"
                                                "0SZ80DJrAVFVVVVV/pcAKU3yC/gEb+AX/k5Z8PwWBO5KktgJSUAAKjzyC"
                                                "wBZYLEoCJLd+Cbti873JlTUvn158doCC/gKb+ApwAJslSywE2ALAAWPPI"
                                                "FhKWBKWAKAmwJVglAKACiMjgv3d+8Xi+fHWM2WC0zcm89+NSoL+A5P4Dl"
                                                "uNlhFIqpLKAAoaF4L+AhP4CFAWAWCggv4Dc/gNty2yy5SrlKAKIhyC/gI"
                                                "b+Ai+JZc2XZOyb46vLQCC/gOL+A5YDNlWFjN3CwAKQFeC/gOr+A7VhUFZ"
                                                "KCsS2WTc2SyhKuWVLR3ly2LAXx574ssUgv4Dm/gOcCwEEpUTYSixUsuWy"
                                                "gVZ79AQsWGyWUAKLCiC/gQT+BA9SWbllDfGqy3Lcu+OmfH8EIL+BDv4EP"
                                                "XLKSpY3lVFhZuVZvKACkFggv4F2/gXlKLFuCVKTcsqUlkoRKBmk8zfFll"
                                                "S2ySlACwAgv4Ds/gO+WWWWLBLFllllSksAoSkWG1kSbFu5AoAAAo/YoL+"
                                                "Biv4GJJU+P4qSalUBKWdkBYCbm+Nliyk1CVKgCxYNYqC/gQb+BBwO8ABY"
                                                "olDz4gAEzaw2AVCUKAsWCooCiAegv4Hw/gfEJe8zUoSgLCC/gNT+A0xM7"
                                                "Gdmdliay2VaAo0PoL+B7v4Hx5Yq3lc2xZsseeC3N8aDXjUpWW4UIL+A5P"
                                                "4DnhYqAIWFkqpcrLZuJuWqSyxVAovNoL+CJP4IjnlkDvHeSbSVd9FqFlI"
                                                "oWAAgv4Dk/gOVc7gbmdyZ1LajFFJmlRKsoAKVXmC/go7+CjdRvredypaK"
                                                "myLC7ytZQqFiyWbikAEvfg2pSVKS7liSwWJNsrbi4CC/gQD+A/9M2ACxU"
                                                "qKjcVuXKiosCWWKQSyhvKRUUWULCwEmyyu4gA=";

// One stroke of three points (10,20) (11,22) (13,25) in each packet compression. The stream is
// version 0, the size of the rest, then tag 10 (stroke), its size, the point count 3, and one
// block for the x values and one for the y values.
struct PacketFixture {
    const char* name;
    std::vector<uint8_t> bytes;
};

inline const std::vector<PacketFixture> kPacketFixtures = {
    // Bit packing: algorithm 5 (five bits a value): 01010 01011 01101 + 0 = 52 DA; algorithm 6:
    // 010100 010110 011001 + 000000 = 51 66 40.
    {"bit packing", {0x00, 0x0A, 0x0A, 0x08, 0x03, 0x05, 0x52, 0xDA, 0x06, 0x51, 0x66, 0x40}},
    // Bit packing of second differences (algorithm 0x20 | 2): x differences 10, -9, 1: the first
    // two as signed variable-length integers (20 = 0x14, 19 = 0x13), then 1 in two bits (01 + 0
    // padding = 0x40); y differences 20, -18, 1: 0x28, 0x25, then 0x40.
    {"bit packing of second differences",
     {0x00, 0x0B, 0x0A, 0x09, 0x03, 0x22, 0x14, 0x13, 0x40, 0x22, 0x28, 0x25, 0x40}},
    // Adaptive code with default table 0 (algorithm 0x80) over second differences: 10 = 1110 1100,
    // -9 = 1110 1011, 1 = 100 -> EC EB 80; 20 = 11110 010000, -18 = 11110 001101, 1 = 100 ->
    // F2 1E 36 00.
    {"adaptive code", {0x00, 0x0C, 0x0A, 0x0A, 0x03, 0x80, 0xEC, 0xEB, 0x80, 0x80, 0xF2, 0x1E, 0x36, 0x00}},
};

// Tables, indexes, identifiers and property compressions:
//   01 20 <2 identifiers>: G1 = 00112233-4455-6677-8899-AABBCCDDEEFF (tag 100), G2 =
//       10000000-0000-0000-0000-000000000001 (tag 101)
//   02 22: two drawing attributes
//     0C: flags 0 (48 00), colour 0x0000FF (44 FF 01), width 100 (45 64) with mantissa 500
//         (1B 02 00 F4 01: size 2, bit packing of bytes, 0x01F4)
//     14: flags 0x10, colour 0xFF0000 (44 80 80 FC 07), rectangle tip (47 01), transparency 128
//         (50 80 01), width 40, height 20, G1 = 01 00 02 00 (64 01 2B 60: two 16-bit words of two
//         bits, padding 2)
//   05 03 38 0B 64: strokes carry normal pressure (tag 56), then the stroke property G1
//   11 00 00 00 40: isotropic scale 2.0
//   65 06 80 07 61 62 63 F0 F3: ink property G2, dictionary compressed: "abc", then 6 bytes from
//       window position 4080 -> "abcabcabc"
//   0A 0C: stroke (attributes 0): 2 points, x 5 6 (04 56), y 5 7 (04 57), pressure 100 200
//       (09 32 32 00), G1 = -3 as a 32-bit word (01 4E A0: three bits, padding 1)
//   09 01: drawing attributes index 1
//   0A 0A: stroke: 1 point (1,1), pressure 0, G1 = -3
inline const std::vector<uint8_t> kTablesFixture = {
    0x00, 0x75, 0x01, 0x20, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC,
    0xDD, 0xEE, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x02, 0x22, 0x0C, 0x48, 0x00, 0x44, 0xFF, 0x01, 0x45, 0x64, 0x1B, 0x02, 0x00, 0xF4, 0x01,
    0x14, 0x48, 0x10, 0x44, 0x80, 0x80, 0xFC, 0x07, 0x47, 0x01, 0x50, 0x80, 0x01, 0x45, 0x28, 0x46, 0x14,
    0x64, 0x01, 0x2B, 0x60, 0x05, 0x03, 0x38, 0x0B, 0x64, 0x11, 0x00, 0x00, 0x00, 0x40, 0x65, 0x06, 0x80,
    0x07, 0x61, 0x62, 0x63, 0xF0, 0xF3, 0x0A, 0x0C, 0x02, 0x04, 0x56, 0x04, 0x57, 0x09, 0x32, 0x32, 0x00,
    0x01, 0x4E, 0xA0, 0x09, 0x01, 0x0A, 0x0A, 0x01, 0x02, 0x40, 0x02, 0x40, 0x01, 0x00, 0x01, 0x4E, 0xA0,
};

} // namespace inkfix
