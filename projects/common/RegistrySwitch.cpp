#include "common/RegistrySwitch.h"

#include "platform/registry/Registry.h"

#include <algorithm>
#include <array>

namespace {

// Closes a key however the function is left.
class KeyGuard {
public:
    explicit KeyGuard(HKEY key) : m_key(key) {}
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;
    ~KeyGuard() { RegCloseKey(m_key); }

private:
    HKEY m_key;
};

constexpr DWORD kMaxChars = 512;

} // namespace

std::optional<std::u16string> ReadRegistrySwitch(const char16_t* subKey, const char16_t* name)
{
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    KeyGuard guard(key);

    std::array<char16_t, kMaxChars> buffer{};
    DWORD type = REG_NONE;
    DWORD size = sizeof(buffer);
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::nullopt;
    // The stored text may or may not carry its terminator; it ends at the first NUL either way.
    const size_t count = std::min<size_t>(size / sizeof(char16_t), buffer.size());
    std::u16string text(buffer.data(), count);
    if (const size_t nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return text;
}

bool IsRegistrySwitchTrue(const std::optional<std::u16string>& text)
{
    return text && *text == u"TRUE";
}

LONG WriteRegistrySwitch(const char16_t* subKey, const char16_t* name, bool on)
{
    HKEY key = 0;
    if (const LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, subKey, KEY_READ | KEY_WRITE, &key, nullptr);
        rc != ERROR_SUCCESS)
        return rc;
    KeyGuard guard(key);
    const std::u16string_view text = on ? u"TRUE" : u"FALSE";
    // The terminating NUL is part of the stored size, as other readers of these values expect.
    const std::u16string data(text);
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
}
