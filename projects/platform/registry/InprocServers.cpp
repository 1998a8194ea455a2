#include "platform/registry/InprocServers.h"

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <vector>

namespace bn::com {

InprocServers& InprocServers::instance()
{
    static InprocServers* servers = new InprocServers; // servers stay loaded until the process ends
    return *servers;
}

HRESULT InprocServers::getClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** ppv)
{
    std::lock_guard lock(mutex_);
    auto it = servers_.find(path);
    if (it == servers_.end()) {
        if (path.empty() || path.front() != '/') {
            // A relative path would be looked up through the library search path: not what was registered.
            std::fprintf(stderr, "activation: the in-process server path '%s' is not absolute\n", path.c_str());
            return CO_E_DLLNOTFOUND;
        }
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            std::fprintf(stderr, "activation: the in-process server %s does not exist\n", path.c_str());
            return CO_E_DLLNOTFOUND;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "activation: cannot load %s: %s\n", path.c_str(), dlerror());
            return CO_E_ERRORINDLL;
        }
        const auto get = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
        if (!get) {
            std::fprintf(stderr, "activation: %s does not export DllGetClassObject\n", path.c_str());
            dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        const auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
        it = servers_.emplace(path, Server{handle, get, canUnload}).first;
    }
    return it->second.getClassObject(clsid, riid, ppv);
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
