#include "platform/registry/Registrar.h"

#include "platform/com/Bstr.h"
#include "platform/registry/Key.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace bn::reg {

namespace {

LONG setValue(Key& key, const RgsValue& v)
{
    return v.type == REG_DWORD ? key.setDword(v.name, v.number) : key.setString(v.name, v.text);
}

LONG deleteTree(HKEY parent, const std::u16string& name)
{
    const LONG r = RegDeleteTree(parent, name.c_str());
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
}

LONG install(HKEY parent, const RgsKey& k)
{
    if (k.deleteOnly) return deleteTree(parent, k.name);
    if (k.forceRemove)
        if (const LONG r = deleteTree(parent, k.name)) return r;
    Key key;
    if (const LONG r = key.create(parent, k.name)) return r;
    if (k.defaultValue)
        if (const LONG r = setValue(key, *k.defaultValue)) return r;
    for (const RgsValue& v : k.values)
        if (const LONG r = setValue(key, v)) return r;
    for (const RgsKey& sub : k.subkeys)
        if (const LONG r = install(key.handle(), sub)) return r;
    return ERROR_SUCCESS;
}

LONG uninstall(HKEY parent, const RgsKey& k)
{
    if (k.deleteOnly) return ERROR_SUCCESS;
    if (!k.noRemove) return deleteTree(parent, k.name);
    Key key;
    const LONG r = key.open(parent, k.name, KEY_ALL_ACCESS);
    if (r == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (r) return r;
    for (const RgsValue& v : k.values) {
        const LONG d = key.deleteValue(v.name);
        if (d && d != ERROR_FILE_NOT_FOUND) return d;
    }
    for (const RgsKey& sub : k.subkeys)
        if (const LONG s = uninstall(key.handle(), sub)) return s;
    return ERROR_SUCCESS;
}

} // namespace

void Registrar::addReplacement(std::string name, std::u16string value)
{
    replacements_[std::move(name)] = std::move(value);
}

void Registrar::setModule(const std::u16string& path)
{
    addReplacement("MODULE", path);
    addReplacement("MODULEDIR", std::filesystem::path(path).parent_path().u16string());
}

HRESULT Registrar::registerScript(std::string_view script) { return run(script, true); }

HRESULT Registrar::unregisterScript(std::string_view script) { return run(script, false); }

HRESULT Registrar::registerScripts(std::initializer_list<std::string_view> scripts)
{
    for (const std::string_view script : scripts)
        if (const HRESULT hr = run(script, true); FAILED(hr)) return hr;
    return S_OK;
}

HRESULT Registrar::unregisterScripts(std::initializer_list<std::string_view> scripts)
{
    HRESULT first = S_OK;
    std::string firstError;
    for (const std::string_view script : scripts) {
        const HRESULT hr = run(script, false);
        if (FAILED(hr) && SUCCEEDED(first)) {
            first = hr;
            firstError = error_;
        }
    }
    error_ = std::move(firstError);
    return first;
}

HRESULT Registrar::run(std::string_view script, bool installing)
{
    error_.clear();
    std::vector<RgsRoot> roots;
    if (!RgsScript::parse(script, replacements_, roots, error_)) {
        std::fprintf(stderr, "registration script: %s\n", error_.c_str());
        return E_INVALIDARG;
    }
    for (const RgsRoot& root : roots) {
        for (const RgsKey& key : root.keys) {
            if (const LONG r = installing ? install(root.key, key) : uninstall(root.key, key)) {
                error_ = "registry error " + std::to_string(r) + " at key " + com::utf16ToUtf8(key.name);
                return HRESULT_FROM_WIN32(static_cast<uint32_t>(r));
            }
        }
    }
    return S_OK;
}

std::u16string Registrar::modulePath(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return {};
    return com::utf8ToUtf16(resolved);
}

} // namespace bn::reg
