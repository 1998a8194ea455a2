#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The list of watched maps, AlarmFiles.xml in the folder "Belltower" of the application data: a
// root element `File` in the namespace "Parameters" holding one element per map whose single
// attribute is the map's path. The add-in and the notifier both read and change it; changes go
// through CAlarmConfig, which holds the list's lock meanwhile.
//
// The list is capped as the maps are: every watched map is read again at every replay, so the list
// names at most MaxMaps of them, in at most MaxFileSize bytes. A list file that cannot be read whole
// (damaged, unreadable, or beyond the caps) is never written over: it is kept aside as
// AlarmFiles.xml.bad (KeepUnreadableFile) and the list goes on from what could be read of it.
class AlarmFileList
{
  public:
    static constexpr size_t MaxMaps = 1000;
    // Room for MaxMaps paths of the longest a folder takes (4,096 bytes).
    static constexpr uint64_t MaxFileSize = uint64_t(4) << 20;
    // How many damaged list files are kept aside (AlarmFiles.xml.bad, .bad.1, ...).
    static constexpr int KeptCopies = 3;

    enum class Damage {
        None,       // read whole: a missing or empty file is an empty list
        Unreadable, // there, but not a file that can be read
        Damaged,    // not well-formed: the paths before the damage were read
        TooLarge,   // beyond MaxMaps or MaxFileSize: the paths within them were read
    };
    struct Content {
        std::vector<std::u16string> paths;
        Damage damage = Damage::None;
    };

    // The list file; its folder is created when missing (a failure shows when the file is written).
    static std::filesystem::path FilePath();
    // What can be read of the list file: at most MaxMaps paths from its first MaxFileSize bytes.
    static Content Load(const std::filesystem::path& file);
    // Load's paths alone.
    static std::vector<std::u16string> Read(const std::filesystem::path& file);
    // The same for the bytes of a list file. Children of the root element count when they are
    // elements with exactly one attribute, whatever the names; the root is found past a
    // declaration or comment someone put ahead of it. In a list cut short or damaged, the paths of
    // the elements before the damage count, not one the damage cut into.
    static Content Parse(const void* data, size_t size);
    // The bytes of a list file holding `paths` (UTF-8, no declaration).
    static std::string Format(const std::vector<std::u16string>& paths);
    // How many of `paths`, from the first, a list file takes within the caps.
    static size_t Fitting(const std::vector<std::u16string>& paths);
    // Replaces the file with a list of `paths`; 0 or an errno value (EFBIG beyond the caps).
    static int Write(const std::filesystem::path& file, const std::vector<std::u16string>& paths);
    // Keeps a damaged list file aside as the newest of KeptCopies copies; `kept` receives its path
    // (empty when the file held nothing to keep). False when it could not be moved.
    static bool KeepAside(const std::filesystem::path& file, std::filesystem::path& kept);
};
