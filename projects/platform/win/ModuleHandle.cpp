#include "platform/win/ModuleHandle.h"

#include "platform/win/Handles.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace bn::win {

namespace {

// One record per module file for the life of the process: modules are rarely unloaded, and a handle
// must keep naming the same file.
struct Modules {
    std::mutex mutex;
    std::map<std::filesystem::path, std::unique_ptr<std::filesystem::path>> byPath;
};

Modules& modules()
{
    static Modules m;
    return m;
}

} // namespace

uint32_t moduleHandleOf(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return 0;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) path = std::filesystem::absolute(info.dli_fname, ec);
    if (ec) return 0;
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    std::unique_ptr<std::filesystem::path>& record = m.byPath[path];
    if (!record) record = std::make_unique<std::filesystem::path>(path);
    return moduleHandles().add(record.get());
}

std::filesystem::path modulePath(uint32_t handle)
{
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    const auto* path = moduleHandles().get<std::filesystem::path>(handle);
    return path ? *path : std::filesystem::path();
}

} // namespace bn::win
