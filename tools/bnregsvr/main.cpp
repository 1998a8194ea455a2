// bnregsvr [-u] LIBRARY: loads an in-process server and calls DllRegisterServer, or with -u
// DllUnregisterServer. Exit status 0 on success; 2 for a wrong command line, 3 when the library
// cannot be loaded, 4 when it lacks the entry point, 5 when the entry point fails.
// bnregsvr -v FILE: prints the version record of a program or component, read from the file
// without loading it. Exit status 0; 3 when the file cannot be read, 4 when it has no record.
#include "platform/com/Activation.h"
#include "platform/win/VersionInfo.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

constexpr HRESULT kModuleNotFound = HRESULT_FROM_WIN32(126); // ERROR_MOD_NOT_FOUND
constexpr HRESULT kProcNotFound = HRESULT_FROM_WIN32(127);   // ERROR_PROC_NOT_FOUND

int usage()
{
    std::fprintf(stderr, "usage: bnregsvr [-u] LIBRARY\n"
                         "       bnregsvr -v FILE\n"
                         "  registers the in-process server LIBRARY (.so); -u unregisters it;\n"
                         "  -v prints the version record of FILE without loading it\n");
    return 2;
}

std::string dotted(const std::array<uint16_t, 4>& v)
{
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

int printVersion(const char* file)
{
    bn::win::VersionInfo info;
    std::string error;
    const bn::win::VersionRead result = bn::win::readVersionInfo(file, info, error);
    if (result != bn::win::VersionRead::Found) {
        std::fprintf(stderr, "bnregsvr: %s: %s\n", file, error.c_str());
        return result == bn::win::VersionRead::NoRecord ? 4 : 3;
    }
    std::printf("FileVersionNumber: %s\nProductVersionNumber: %s\n", dotted(info.fileVersion).c_str(),
                dotted(info.productVersion).c_str());
    for (const auto& [key, value] : info.strings)
        std::printf("%s: %s\n", key.c_str(), value.c_str());
    return 0;
}

int fail(int status, const char* library, const char* what, HRESULT hr)
{
    std::fprintf(stderr, "bnregsvr: %s: %s (0x%08X)\n", library, what, static_cast<unsigned>(hr));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false, version = false;
    const char* library = nullptr;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0)
            options = false;
        else if (options && std::strcmp(arg, "-u") == 0)
            unregister = true;
        else if (options && std::strcmp(arg, "-v") == 0)
            version = true;
        else if (options && arg[0] == '-')
            return usage();
        else if (!library)
            library = arg;
        else
            return usage();
    }
    if (!library || (version && unregister)) return usage();
    if (version) return printVersion(library);

    // An absolute path, so dlopen loads this file and never searches the library path for the name.
    char path[PATH_MAX];
    if (!realpath(library, path)) return fail(3, library, std::strerror(errno), kModuleNotFound);
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) return fail(3, library, dlerror(), kModuleNotFound);

    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto entry = reinterpret_cast<PFN_DllRegisterServer>(dlsym(module, entryName));
    if (!entry) return fail(4, library, (std::string(entryName) + " is not exported").c_str(), kProcNotFound);

    CoInitialize(nullptr);
    const HRESULT hr = entry();
    CoUninitialize();
    if (FAILED(hr)) return fail(5, library, (std::string(entryName) + " failed").c_str(), hr);
    std::printf("bnregsvr: %s in %s succeeded\n", entryName, path);
    return 0;
}
