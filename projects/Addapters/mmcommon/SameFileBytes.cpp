/*
 * Compares two files byte by byte once their sizes match, so files of differing size are never
 * opened.
 */
#include "Addapters/mmcommon/SameFileBytes.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

bool SameFileBytes(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(one, ec);
    if (ec || std::filesystem::file_size(other, ec) != size || ec) return false;
    std::ifstream a(one, std::ios::binary), b(other, std::ios::binary);
    if (!a || !b) return false;
    // A block at a time: a map may be large.
    std::vector<char> x(1 << 16), y(1 << 16);
    while (a && b) {
        a.read(x.data(), std::streamsize(x.size()));
        b.read(y.data(), std::streamsize(y.size()));
        // Both streams read the same block size, so the counts differ only if a file changed size
        // meanwhile; the last, partial block sets eof.
        if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin())) return false;
    }
    return a.eof() && b.eof();
}
