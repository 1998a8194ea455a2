#include "Brennic/app/files/DocumentFileRecord.h"

#include "platform/com/Bstr.h"

#include <filesystem>

namespace
{

std::u16string Normal(std::u16string_view path)
{
    if (path.empty()) return {};
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? std::u16string(path) : full.lexically_normal().u16string();
}

} // namespace

bn::win::FileStamp DocumentFileRecord::StampOf(std::u16string_view path)
{
    return bn::win::FileStamp::of(bn::com::utf16ToUtf8(path));
}

void DocumentFileRecord::Remember(std::u16string_view path, const bn::win::FileStamp& stamp)
{
    m_path = Normal(path);
    m_stamp = stamp;
}

bool DocumentFileRecord::Names(std::u16string_view path) const
{
    return !m_path.empty() && Normal(path) == m_path;
}

bool DocumentFileRecord::ChangedOnDisk(std::u16string_view path) const
{
    if (!Names(path) || !m_stamp.exists) return false;
    const bn::win::FileStamp now = StampOf(path);
    if (!now.exists || now == m_stamp) return false;
    // The bytes are those this program read or wrote (the file touched, or the same bytes saved again
    // or renamed over it): a save over it loses nothing.
    const bool sameContent =
        now.readable && m_stamp.readable && now.size == m_stamp.size && now.digest == m_stamp.digest;
    return !sameContent;
}
