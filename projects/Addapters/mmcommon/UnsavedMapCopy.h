// A map MindManager closed with changes in no file, kept privately so that an undo could open it
// again: once nothing can bring it back any more, its private copy is saved where the user finds it,
// beside the map's own file (in the documents folder when it had none, or its folder takes no new
// file) under a name that replaces nothing: "plan (changes not saved).mmap", then "... 2" and on.
#pragma once
#include <filesystem>

// The path the copy was saved as; empty when it could be saved nowhere. The new file takes the mode
// of the map's own file (a private map stays private), else the usual mode of a new file.
std::filesystem::path SaveUnsavedMapCopy(const std::filesystem::path& copy, const std::filesystem::path& file);
