#include "Brennic/app/CRecentFileList.h"

#include "platform/registry/Key.h"

#include <algorithm>

namespace
{
constexpr char16_t kKey[] = u"Software\\Brennic Applications\\Brennic_C\\Recent File List";
std::u16string ValueName(size_t i)
{
    return u"File" + std::u16string(1, char16_t(u'1' + i));
}
} // namespace

void CRecentFileList::Load()
{
    m_files.clear();
    bn::reg::Key key;
    if (key.open(HKEY_CURRENT_USER, kKey, KEY_READ) != ERROR_SUCCESS) return;
    for (size_t i = 0; i < MaxFiles; ++i) {
        std::u16string path;
        if (key.queryString(ValueName(i), path) == ERROR_SUCCESS && !path.empty() &&
            std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

bool CRecentFileList::Save() const
{
    bn::reg::Key key;
    if (key.create(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS) return false;
    bool ok = true;
    for (size_t i = 0; i < MaxFiles; ++i) {
        const LONG r = i < m_files.size() ? key.setString(ValueName(i), m_files[i]) : key.deleteValue(ValueName(i));
        ok = ok && (r == ERROR_SUCCESS || (i >= m_files.size() && r == ERROR_FILE_NOT_FOUND));
    }
    return ok;
}

void CRecentFileList::Add(std::u16string_view path)
{
    if (path.empty()) return;
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), std::u16string(path));
    if (m_files.size() > MaxFiles) m_files.resize(MaxFiles);
}

void CRecentFileList::Remove(size_t index)
{
    if (index < m_files.size()) m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}
