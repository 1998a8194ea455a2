// The per-user folder that attachments are copied into for viewing, shared by every instance of the
// program and every document.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// <local application data>/Corvane/Brennic Pro/temp, made as far as it can be (CreatePathLevels).
std::filesystem::path GetAttachmentTempFolder();
// Walks the pieces of `relative` (cut at "\" and "/", empty pieces skipped) below `path`, creating
// missing folders, and stops at a piece that exists as a file. Returns the deepest folder that
// exists or was made.
std::filesystem::path CreatePathLevels(const std::filesystem::path& path, std::u16string_view relative);
// `name` when no file of that name is in `folder`, else "stem (2).ext", "stem (3).ext", ...; empty
// when no free name is found.
std::filesystem::path MakeUniqueName(const std::filesystem::path& folder, const std::filesystem::path& name);
