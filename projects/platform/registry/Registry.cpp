// The Reg* calls: argument and buffer rules of the original platform, over the store.
#include "platform/registry/Registry.h"

#include "platform/registry/Store.h"

#include <cstring>

using bn::reg::Store;
using bn::reg::Value;

namespace {

std::u16string_view nameOf(LPCOLESTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Copies value data by the rules of RegQueryValueEx: sizes only without a buffer,
// ERROR_MORE_DATA with the needed size when the buffer is short.
LONG copyData(const Value& v, DWORD* type, BYTE* data, DWORD* cbData)
{
    if (type) *type = v.type;
    if (!cbData) return ERROR_SUCCESS;
    const DWORD need = static_cast<DWORD>(v.data.size());
    if (data && *cbData < need) {
        *cbData = need;
        return ERROR_MORE_DATA;
    }
    if (data && need) std::memcpy(data, v.data.data(), need);
    *cbData = need;
    return ERROR_SUCCESS;
}

LONG copyName(const std::u16string& n, LPOLESTR name, DWORD* cchName)
{
    if (*cchName < n.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, n.data(), n.size() * sizeof(OLECHAR));
    name[n.size()] = 0;
    *cchName = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyEx(HKEY key, LPCOLESTR subKey, REGSAM sam, HKEY* result, DWORD* disposition)
{
    return Store::instance().create(key, subKey, sam, result, disposition);
}

LONG RegOpenKeyEx(HKEY key, LPCOLESTR subKey, DWORD, REGSAM sam, HKEY* result)
{
    return Store::instance().open(key, subKey, sam, result);
}

LONG RegCloseKey(HKEY key) { return Store::instance().close(key); }

LONG RegQueryValueEx(HKEY key, LPCOLESTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* cbData)
{
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    Value v;
    if (const LONG r = Store::instance().queryValue(key, nameOf(valueName), v)) return r;
    return copyData(v, type, data, cbData);
}

LONG RegSetValueEx(HKEY key, LPCOLESTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData)
{
    if (!data && cbData) return ERROR_INVALID_PARAMETER;
    Value v;
    v.type = type;
    if (cbData) v.data.assign(data, data + cbData);
    return Store::instance().setValue(key, nameOf(valueName), std::move(v));
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPOLESTR name, DWORD* cchName)
{
    if (!name || !cchName) return ERROR_INVALID_PARAMETER;
    std::u16string n;
    if (const LONG r = Store::instance().enumKey(key, index, n)) return r;
    return copyName(n, name, cchName);
}

LONG RegEnumValue(HKEY key, DWORD index, LPOLESTR name, DWORD* cchName, DWORD* type, BYTE* data, DWORD* cbData)
{
    if (!name || !cchName || (data && !cbData)) return ERROR_INVALID_PARAMETER;
    std::u16string n;
    Value v;
    if (const LONG r = Store::instance().enumValue(key, index, n, v)) return r;
    if (const LONG r = copyName(n, name, cchName)) return r;
    return copyData(v, type, data, cbData);
}

LONG RegDeleteKey(HKEY key, LPCOLESTR subKey) { return Store::instance().deleteKey(key, subKey, false); }

LONG RegDeleteTree(HKEY key, LPCOLESTR subKey) { return Store::instance().deleteKey(key, subKey, true); }

LONG RegDeleteValue(HKEY key, LPCOLESTR valueName)
{
    return Store::instance().deleteValue(key, nameOf(valueName));
}
