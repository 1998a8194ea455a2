// A benchmark's own folder for the registry, settings, the diagnostic log and runtime files, so that
// neither the benchmark nor the servers it starts meet the user's.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench
{

// Makes the folder (named after `program`) and points the environment at it; empty when it cannot
// be made. Without a display the Qt programs it starts draw off screen.
inline std::filesystem::path MakePrivateFolder(const std::string& program)
{
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / (program + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    const fs::path dir(tmpl);
    std::error_code ec;
    for (const char* sub : {"registry", "machine", "config", "state", "runtime"}) fs::create_directories(dir / sub, ec);
    fs::permissions(dir / "runtime", fs::perms::owner_all, ec);
    if (ec) return {};
    setenv("BN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    setenv("BN_MACHINE_REGISTRY_DIR", (dir / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return dir;
}

} // namespace bench
