// The recent files of the File menu: at most four paths, newest first, kept under HKCU
// "Software\Brennic Applications\Brennic_C\Recent File List" as "File1" to "File4". Paths compare
// exactly (file names are case-sensitive here).
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CRecentFileList
{
  public:
    static constexpr size_t MaxFiles = 4;

    void Load();
    // Writes the list; false when the registry cannot be written.
    bool Save() const;
    // Puts the path first (moving it when it is already listed) and drops the oldest past four.
    void Add(std::u16string_view path);
    void Remove(size_t index);
    const std::vector<std::u16string>& Files() const { return m_files; }

  private:
    std::vector<std::u16string> m_files;
};
