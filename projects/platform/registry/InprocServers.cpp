#include "platform/registry/InprocServers.h"

#include <cstdio>
#include <string>
#include <dlfcn.h>
#include <sys/stat.h>
#include <vector>

namespace bn::com {

InprocServers& InprocServers::instance()
{
    static InprocServers* servers = new InprocServers; // servers stay loaded until the process ends
    return *servers;
}

const InprocServers::Server* InprocServers::load(const std::string& path, bool quiet, HRESULT* failure)
{
    auto it = servers_.find(path);
    if (it != servers_.end()) return &it->second;
    auto fail = [&](HRESULT hr, const std::string& text) -> const Server* {
        if (!quiet) std::fprintf(stderr, "activation: %s\n", text.c_str());
        if (failure) *failure = hr;
        return nullptr;
    };
    if (path.empty() || path.front() != '/') {
        // A relative path would be looked up through the library search path: not what was registered.
        return fail(CO_E_DLLNOTFOUND, "the in-process server path '" + path + "' is not absolute");
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return fail(CO_E_DLLNOTFOUND, "the in-process server " + path + " does not exist");
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail(CO_E_ERRORINDLL, "cannot load " + path + ": " + dlerror());
    const auto get = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!get) {
        dlclose(handle);
        return fail(CO_E_ERRORINDLL, path + " does not export DllGetClassObject");
    }
    const auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    return &servers_.emplace(path, Server{handle, get, canUnload}).first->second;
}

HRESULT InprocServers::getClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** ppv)
{
    std::lock_guard lock(mutex_);
    HRESULT failure = E_FAIL;
    const Server* server = load(path, false, &failure);
    return server ? server->getClassObject(clsid, riid, ppv) : failure;
}

void InprocServers::preload(const std::string& path)
{
    std::lock_guard lock(mutex_);
    load(path, true, nullptr);
}

void InprocServers::freeUnused()
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& entry : servers_) paths.push_back(entry.first);
    // Looked up again each time: DllCanUnloadNow may itself load or free servers.
    for (const std::string& path : paths) {
        const auto it = servers_.find(path);
        if (it == servers_.end() || !it->second.canUnloadNow || it->second.canUnloadNow() != S_OK) continue;
        void* handle = it->second.handle;
        servers_.erase(it);
        dlclose(handle);
    }
}

} // namespace bn::com
