#include "support/TempEnv.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::test {

const std::string& tempRoot()
{
    static const std::string root = [] {
        std::string templ = (fs::temp_directory_path() / "bntest-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("cannot create a temporary folder");
        return templ;
    }();
    return root;
}

void pointEnvironmentAt(const std::string& root)
{
    const struct { const char* var; const char* sub; } dirs[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_RUNTIME_DIR", "run"},
        {"XDG_DOCUMENTS_DIR", "home/Documents"},
        {"BN_REGISTRY_DIR", "registry"},
        {"BN_MACHINE_REGISTRY_DIR", "machine-registry"},
    };
    for (const auto& d : dirs) {
        const fs::path p = fs::path(root) / d.sub;
        fs::create_directories(p);
        if (std::string(d.var) == "XDG_RUNTIME_DIR")
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
        setenv(d.var, p.c_str(), 1);
    }
}

std::string makeTempDir(const std::string& hint)
{
    std::string templ = (fs::path(tempRoot()) / (hint + "-XXXXXX")).string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return templ;
}

std::string binDir()
{
    if (const char* d = std::getenv("BN_BIN_DIR"))
        return d;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

std::string testDataDir()
{
    if (const char* d = std::getenv("BN_TEST_DATA"))
        return d;
    return BN_SOURCE_TEST_DATA;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bn::test
