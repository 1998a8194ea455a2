/*
 * Picks a file name not yet taken in a folder by numbering the stem.
 */
#include "Brennic/core/MakeUniqueName.h"

#include <string>
#include <system_error>

std::filesystem::path MakeUniqueName(const std::filesystem::path& folder, const std::filesystem::path& name)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec)) return name;
    const std::string stem = name.stem().string(), extension = name.extension().string();
    constexpr int MaxTries = 100000;
    // For "a.txt" the tries run "a (2).txt" to "a (99999).txt"; an existence check that fails
    // counts as free.
    for (int n = 2; n < MaxTries; ++n) {
        std::filesystem::path candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!std::filesystem::exists(folder / candidate, ec)) return candidate;
    }
    return {};
}
