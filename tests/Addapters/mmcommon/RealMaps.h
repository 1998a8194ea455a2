// Real maps MindManager wrote, which tests read where a folder of them is given.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bn::test
{

// The .mmap files of the folder BN_REAL_MMAP_DIR names (real maps MindManager wrote), in name
// order; nothing without it.
inline std::optional<std::vector<std::string>> RealMapPaths()
{
    const char* folder = std::getenv("BN_REAL_MMAP_DIR");
    if (!folder) return std::nullopt;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mmap") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace bn::test
