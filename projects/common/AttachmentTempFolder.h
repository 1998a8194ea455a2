// The per-user folder that attachments are copied into: for viewing by the program, and by the
// MindManager adapter for the copies it hands over. Shared by every instance and every document.
// The folder is the user's alone (0700).
#pragma once
#include <filesystem>
#include <string_view>

// <local application data>/Corvane/Brennic Pro/temp, made as far as it can be (CreatePathLevels).
std::filesystem::path GetAttachmentTempFolder();
// Makes `path` with its missing parents, then walks the pieces of `relative` (cut at "\" and "/",
// empty pieces skipped) below it, creating missing folders, all 0700, and stops at a piece that
// exists as a file. Returns the deepest folder that exists or was made.
std::filesystem::path CreatePathLevels(const std::filesystem::path& path, std::u16string_view relative);
