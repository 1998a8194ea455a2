// An open registry key that closes itself, with typed accessors for the common value kinds.
#pragma once
#include "platform/registry/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace bn::reg {

class BN_COM_API Key {
public:
    Key() = default;
    explicit Key(HKEY key) : key_(key) {}
    Key(Key&& other) noexcept : key_(other.detach()) {}
    Key& operator=(Key&& other) noexcept;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { close(); }

    LONG open(HKEY parent, std::u16string_view path, REGSAM sam = KEY_READ);
    LONG create(HKEY parent, std::u16string_view path, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr);
    void close();
    HKEY handle() const { return key_; }
    HKEY detach();
    explicit operator bool() const { return key_ != 0; }

    // A REG_SZ or REG_EXPAND_SZ value without its terminating NUL; "" names the default value.
    LONG queryString(std::u16string_view name, std::u16string& value) const;
    LONG setString(std::u16string_view name, std::u16string_view value);
    LONG queryDword(std::u16string_view name, DWORD& value) const;
    LONG setDword(std::u16string_view name, DWORD value);
    LONG queryBinary(std::u16string_view name, std::vector<BYTE>& value) const;
    LONG setBinary(std::u16string_view name, const std::vector<BYTE>& value);
    LONG deleteValue(std::u16string_view name);
    // Names of the subkeys, in enumeration order.
    LONG enumSubkeys(std::vector<std::u16string>& names) const;
    // Deletes the subkey and everything below it.
    LONG recurseDelete(std::u16string_view subKey);

private:
    LONG query(std::u16string_view name, DWORD& type, std::vector<BYTE>& data) const;

    HKEY key_ = 0;
};

} // namespace bn::reg
