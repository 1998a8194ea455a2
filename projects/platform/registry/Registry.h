// The registry store: the Reg* calls on `.reg` text files, one per hive, in $BN_REGISTRY_DIR
// (default $XDG_CONFIG_HOME/brennic/registry). HKEY_CLASSES_ROOT is the merged view of
// HKLM\SOFTWARE\Classes and HKCU\Software\Classes. Key handles are checked ids, never pointers.
#pragma once
#include "platform/com/Types.h"

using HKEY = uint32_t;
using REGSAM = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Win32 error codes the calls return.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_REGISTRY_QUOTA_LIMIT = 613; // a write would make a hive larger than it may grow
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Value data of REG_SZ is UTF-16 with its terminating NUL, sizes in bytes, as on the original platform.
BN_COM_API LONG RegCreateKeyEx(HKEY key, LPCOLESTR subKey, REGSAM sam, HKEY* result, DWORD* disposition);
BN_COM_API LONG RegOpenKeyEx(HKEY key, LPCOLESTR subKey, DWORD options, REGSAM sam, HKEY* result);
BN_COM_API LONG RegCloseKey(HKEY key);
BN_COM_API LONG RegQueryValueEx(HKEY key, LPCOLESTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);
BN_COM_API LONG RegSetValueEx(HKEY key, LPCOLESTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
BN_COM_API LONG RegEnumKeyEx(HKEY key, DWORD index, LPOLESTR name, DWORD* cchName);
BN_COM_API LONG RegEnumValue(HKEY key, DWORD index, LPOLESTR name, DWORD* cchName, DWORD* type, BYTE* data, DWORD* cbData);
BN_COM_API LONG RegDeleteKey(HKEY key, LPCOLESTR subKey);   // only a key without subkeys
BN_COM_API LONG RegDeleteTree(HKEY key, LPCOLESTR subKey);  // the key and everything below it
BN_COM_API LONG RegDeleteValue(HKEY key, LPCOLESTR valueName);
