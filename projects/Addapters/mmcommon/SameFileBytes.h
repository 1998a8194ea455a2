// Whether two files hold the same bytes.
#pragma once
#include <filesystem>

// False when either cannot be read.
bool SameFileBytes(const std::filesystem::path& one, const std::filesystem::path& other);
