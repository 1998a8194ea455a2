// The version record of a program or component (the version resource of the original platform):
// product, versions, description and file names. Every binary of the system carries it as an ELF
// note (owner "Brennic", type 1; see bn_version_info in cmake/Brennic.cmake), which is read here
// straight from the file: nothing is loaded or run.
#pragma once
#include "platform/com/Types.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bn::win {

struct VersionInfo {
    std::array<uint16_t, 4> fileVersion{};     // 4.1.218.0 as {4, 1, 218, 0}
    std::array<uint16_t, 4> productVersion{};
    // "ProductName", "ProductVersion", "FileVersion", "FileDescription", "InternalName",
    // "OriginalFilename", in the order the file holds them.
    std::vector<std::pair<std::string, std::string>> strings;

    // The value of `key`, empty when the record has none.
    std::string value(std::string_view key) const
    {
        for (const auto& [k, v] : strings)
            if (k == key) return v;
        return {};
    }
};

// Reads `size` bytes at `offset` of the file into `out`; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t size, void* out)>;

enum class VersionRead {
    Found,
    NotReadable,  // the file cannot be read, or is not an ELF file
    NoRecord,     // an ELF file without a version record, or with a damaged one
};

// Finds the version record in an ELF file (32 or 64 bits, either byte order) through its section
// headers, or its program headers when it has none. Unless Found, `error` says why.
BN_COM_API VersionRead parseVersionInfo(const ReadAt& read, VersionInfo& info, std::string& error);
BN_COM_API VersionRead readVersionInfo(const std::filesystem::path& file, VersionInfo& info, std::string& error);

} // namespace bn::win
