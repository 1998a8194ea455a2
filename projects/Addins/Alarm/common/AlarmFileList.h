#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The list of watched maps, AlarmFiles.xml in the folder "Belltower" of the application data: a
// root element `File` in the namespace "Parameters" holding one element per map whose single
// attribute is the map's path. The add-in and the notifier both read and change it; changes go
// through CAlarmConfig, which holds the list's lock meanwhile.
class AlarmFileList
{
  public:
    // The list file; its folder is created when missing (a failure shows when the file is written).
    static std::filesystem::path FilePath();
    // The paths in the file, in order; none when the file is missing, no XML or no regular file.
    static std::vector<std::u16string> Read(const std::filesystem::path& file);
    // The same for the bytes of a list file. Children of the root element count when they are
    // elements with exactly one attribute, whatever the names; the root is found past a
    // declaration or comment someone put ahead of it.
    static std::vector<std::u16string> Parse(const void* data, size_t size);
    // The bytes of a list file holding `paths` (UTF-8, no declaration).
    static std::string Format(const std::vector<std::u16string>& paths);
    // Replaces the file with a list of `paths`; 0 or an errno value.
    static int Write(const std::filesystem::path& file, const std::vector<std::u16string>& paths);
};
