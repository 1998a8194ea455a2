#include "Brennic/core/TempCopies.h"

#include "platform/ui/LinkOpen.h"

#include <QString>

#include <mutex>
#include <set>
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
