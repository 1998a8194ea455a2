#include "Brennic/core/AttachmentTempFolder.h"

#include "platform/com/Bstr.h"
#include "platform/ui/LinkOpen.h"
#include "platform/win/Folders.h"

#include <QString>

#include <mutex>
#include <set>
#include <sys/stat.h>
#include <system_error>

namespace
{

// The copies this process wrote; what is left of them goes when the program ends.
class TempCopies
{
  public:
    ~TempCopies()
    {
        for (const std::filesystem::path& file : m_files) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
    }
    void Add(const std::filesystem::path& file)
    {
        const std::lock_guard lock(m_mutex);
        m_files.insert(file);
    }
    void Remove(const std::filesystem::path& file)
    {
        const std::lock_guard lock(m_mutex);
        m_files.erase(file);
    }

  private:
    std::mutex m_mutex;
    std::set<std::filesystem::path> m_files;
};

TempCopies& Copies()
{
    static TempCopies copies;
    return copies;
}

} // namespace

std::filesystem::path GetAttachmentTempFolder()
{
    const std::filesystem::path folder = CreatePathLevels(bn::win::localAppDataFolder(), u"Corvane/Brennic Pro/temp/");
    ::chmod(folder.c_str(), 0700); // copies of the user's documents are the user's alone
    return folder;
}

void RememberTempCopy(const std::filesystem::path& file)
{
    Copies().Add(file);
}

void RemoveTempCopy(const std::filesystem::path& file)
{
    Copies().Remove(file);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

bool TempCopyWouldRun(const std::filesystem::path& file)
{
    return bn::ui::classifyLinkTarget(QString::fromStdString(file.string())) == bn::ui::LinkTarget::Program;
}

std::filesystem::path CreatePathLevels(const std::filesystem::path& path, std::u16string_view relative)
{
    std::filesystem::path result = path;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = relative.size();
        const std::u16string_view piece = relative.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::filesystem::path probe = result / bn::com::utf16ToUtf8(piece);
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(probe, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) break;
        if (!std::filesystem::exists(status)) {
            std::filesystem::create_directory(probe, ec);
            if (!std::filesystem::is_directory(probe, ec)) break;
        }
        result = probe;
    }
    return result;
}

std::filesystem::path MakeUniqueName(const std::filesystem::path& folder, const std::filesystem::path& name)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec)) return name;
    const std::string stem = name.stem().string(), extension = name.extension().string();
    constexpr int MaxTries = 100000;
    for (int n = 2; n < MaxTries; ++n) {
        std::filesystem::path candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!std::filesystem::exists(folder / candidate, ec)) return candidate;
    }
    return {};
}
