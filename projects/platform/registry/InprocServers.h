// The in-process servers this process has loaded: one dlopen handle per path, kept until
// CoFreeUnusedLibraries finds the server idle, or until the process ends.
#pragma once
#include "platform/com/Activation.h"

#include <map>
#include <mutex>
#include <string>

namespace bn::com {

class InprocServers {
public:
    static InprocServers& instance();

    // Loads the server at the absolute `path` if needed and asks it for the class object.
    HRESULT getClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** ppv);
    // Loads the server at the absolute `path` ahead of its first use, on any thread; says nothing of
    // a server that cannot be loaded (getClassObject does when it is used).
    void preload(const std::string& path);
    // Unloads the servers whose DllCanUnloadNow answers S_OK.
    void freeUnused();

private:
    struct Server {
        void* handle;
        PFN_DllGetClassObject getClassObject;
        PFN_DllCanUnloadNow canUnloadNow; // may be missing: such a server stays loaded
    };

    // The server at `path`, loaded if needed; null when it cannot be, with the reason in `failure`
    // (when given) and on stderr unless `quiet`. With the mutex held.
    const Server* load(const std::string& path, bool quiet, HRESULT* failure);

    // Recursive: a server's entry points may activate other classes on the same thread.
    std::recursive_mutex mutex_;
    std::map<std::string, Server> servers_;
};

} // namespace bn::com
