#include "platform/registry/Key.h"

#include <cstring>

namespace bn::reg {

Key& Key::operator=(Key&& other) noexcept
{
    if (this != &other) {
        close();
        key_ = other.detach();
    }
    return *this;
}

LONG Key::open(HKEY parent, std::u16string_view path, REGSAM sam)
{
    HKEY key = 0;
    const LONG r = RegOpenKeyEx(parent, std::u16string(path).c_str(), 0, sam, &key);
    if (r == ERROR_SUCCESS) {
        close();
        key_ = key;
    }
    return r;
}

LONG Key::create(HKEY parent, std::u16string_view path, REGSAM sam, DWORD* disposition)
{
    HKEY key = 0;
    const LONG r = RegCreateKeyEx(parent, std::u16string(path).c_str(), sam, &key, disposition);
    if (r == ERROR_SUCCESS) {
        close();
        key_ = key;
    }
    return r;
}

void Key::close()
{
    if (key_) RegCloseKey(key_);
    key_ = 0;
}

HKEY Key::detach()
{
    const HKEY key = key_;
    key_ = 0;
    return key;
}

LONG Key::queryString(std::u16string_view name, std::u16string& value) const
{
    std::vector<BYTE> data;
    DWORD type = 0;
    if (const LONG r = query(name, type, data)) return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_PARAMETER;
    std::u16string text(data.size() / 2, u'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(OLECHAR));
    while (!text.empty() && text.back() == 0) text.pop_back();
    value = std::move(text);
    return ERROR_SUCCESS;
}

LONG Key::setString(std::u16string_view name, std::u16string_view value)
{
    const std::u16string text(value);
    return RegSetValueEx(key_, std::u16string(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(OLECHAR)));
}

LONG Key::queryDword(std::u16string_view name, DWORD& value) const
{
    DWORD type = 0, cb = sizeof(DWORD), v = 0;
    if (const LONG r =
            RegQueryValueEx(key_, std::u16string(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb))
        return r;
    if (type != REG_DWORD || cb != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
    value = v;
    return ERROR_SUCCESS;
}

LONG Key::setDword(std::u16string_view name, DWORD value)
{
    return RegSetValueEx(key_, std::u16string(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

LONG Key::queryBinary(std::u16string_view name, std::vector<BYTE>& value) const
{
    DWORD type = 0;
    return query(name, type, value);
}

LONG Key::query(std::u16string_view name, DWORD& type, std::vector<BYTE>& data) const
{
    const std::u16string n(name);
    DWORD cb = 0;
    if (const LONG r = RegQueryValueEx(key_, n.c_str(), nullptr, &type, nullptr, &cb)) return r;
    while (true) { // another process may change the value between the two calls
        data.resize(cb);
        const LONG r = RegQueryValueEx(key_, n.c_str(), nullptr, &type, data.data(), &cb);
        if (r == ERROR_MORE_DATA) continue;
        if (r) return r;
        data.resize(cb);
        return ERROR_SUCCESS;
    }
}

LONG Key::setBinary(std::u16string_view name, const std::vector<BYTE>& value)
{
    return RegSetValueEx(key_, std::u16string(name).c_str(), 0, REG_BINARY, value.data(),
                         static_cast<DWORD>(value.size()));
}

LONG Key::deleteValue(std::u16string_view name) { return RegDeleteValue(key_, std::u16string(name).c_str()); }

LONG Key::enumSubkeys(std::vector<std::u16string>& names) const
{
    names.clear();
    OLECHAR buf[256]; // the longest key name the original platform allows, plus the NUL
    for (DWORD i = 0;; ++i) {
        DWORD cch = 256;
        const LONG r = RegEnumKeyEx(key_, i, buf, &cch);
        if (r == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (r) return r;
        names.emplace_back(buf, cch);
    }
}

LONG Key::recurseDelete(std::u16string_view subKey) { return RegDeleteTree(key_, std::u16string(subKey).c_str()); }

} // namespace bn::reg
