#pragma once
#include <filesystem>

// `name` when no file of that name is in `folder`, else "stem (2).ext", "stem (3).ext", ...; empty
// when no free name is found.
std::filesystem::path MakeUniqueName(const std::filesystem::path& folder, const std::filesystem::path& name);
