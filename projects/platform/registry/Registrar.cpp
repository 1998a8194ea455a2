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

// `where` receives the path of the key that failed, below the script's root.
LONG install(HKEY parent, const RgsKey& k, std::u16string& where)
{
    where = k.name;
    if (k.deleteOnly) return deleteTree(parent, k.name);
    if (k.forceRemove)
        if (const LONG r = deleteTree(parent, k.name)) return r;
    Key key;
    if (const LONG r = key.create(parent, k.name)) return r;
    if (k.defaultValue)
        if (const LONG r = setValue(key, *k.defaultValue)) return r;
    for (const RgsValue& v : k.values)
        if (const LONG r = setValue(key, v)) return r;
    for (const RgsKey& sub : k.subkeys) {
        std::u16string below;
        if (const LONG r = install(key.handle(), sub, below)) {
            where = k.name + u"\\" + below;
            return r;
        }
    }
    return ERROR_SUCCESS;
}

// Goes on after a failure, so that everything is removed that can be; the first failure is the
// result and `where` names its key.
LONG uninstall(HKEY parent, const RgsKey& k, std::u16string& where)
{
    where = k.name;
    if (k.deleteOnly) return ERROR_SUCCESS;
    if (!k.noRemove) return deleteTree(parent, k.name);
    Key key;
    const LONG r = key.open(parent, k.name, KEY_ALL_ACCESS);
    if (r == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (r) return r;
    LONG first = ERROR_SUCCESS;
    for (const RgsValue& v : k.values) {
        const LONG d = key.deleteValue(v.name);
        if (d && d != ERROR_FILE_NOT_FOUND && !first) first = d;
    }
    for (const RgsKey& sub : k.subkeys) {
        std::u16string below;
        if (const LONG s = uninstall(key.handle(), sub, below); s && !first) {
            first = s;
            where = k.name + u"\\" + below;
        }
    }
    return first;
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
    // Registering stops at the first key that fails; unregistering goes on with the other keys and
    // answers the first failure.
    HRESULT first = S_OK;
    for (const RgsRoot& root : roots) {
        for (const RgsKey& key : root.keys) {
            std::u16string where;
            const LONG r = installing ? install(root.key, key, where) : uninstall(root.key, key, where);
            if (r == ERROR_SUCCESS) continue;
            if (SUCCEEDED(first)) {
                error_ = "registry error " + std::to_string(r) + " at key " + com::utf16ToUtf8(where);
                first = HRESULT_FROM_WIN32(static_cast<uint32_t>(r));
            }
            if (installing) return first;
        }
    }
    return first;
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
