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
    // Unloads the servers whose DllCanUnloadNow answers S_OK.
    void freeUnused();

private:
    struct Server {
        void* handle;
        PFN_DllGetClassObject getClassObject;
        PFN_DllCanUnloadNow canUnloadNow; // may be missing: such a server stays loaded
    };

    // Recursive: a server's entry points may activate other classes on the same thread.
    std::recursive_mutex mutex_;
    std::map<std::string, Server> servers_;
};

} // namespace bn::com
