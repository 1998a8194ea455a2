#include "platform/win/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::win {

namespace {

// An XDG variable counts only when set to an absolute path; anything else is ignored, as the
// base-directory rules say.
fs::path absoluteEnv(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v || v[0] != '/')
        return {};
    return fs::path(v);
}

fs::path homeFolder()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return fs::path(pw->pw_dir);
    return fs::path("/");
}

fs::path envOr(const char* name, const char* underHome)
{
    fs::path p = absoluteEnv(name);
    return p.empty() ? homeFolder() / underHome : p;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a quoted "$HOME/..." or absolute path.
fs::path documentsFromUserDirs()
{
    std::ifstream in(appDataFolder() / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"')
            return {};
        std::string text;
        size_t i = 1;
        for (; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            text += value[i];
        }
        if (i == value.size())
            return {};  // no closing quote
        const std::string homeVar = "$HOME";
        if (text.compare(0, homeVar.size(), homeVar) == 0) {
            std::string rest = text.substr(homeVar.size());
            if (rest.empty() || rest == "/")
                return {};  // "$HOME/" means the folder is switched off
            if (rest[0] != '/')
                return {};
            return homeFolder() / rest.substr(1);
        }
        if (!text.empty() && text[0] == '/')
            return fs::path(text);
        return {};
    }
    return {};
}

// Makes `dir` (mode 0700, and its missing parents so) when missing and accepts it only as a real
// folder of this user that no one else may enter.
bool privateFolder(const fs::path& dir)
{
    if (!makeUserFolder(dir.parent_path()))
        return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

bool makeUserFolder(const fs::path& dir)
{
    std::error_code ec;
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    if (fs::is_directory(dir, ec))
        return true;
    const fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !makeUserFolder(parent))
        return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    if (fs::is_directory(dir, ec))
        return true;
    errno = ENOTDIR;
    return false;
}

fs::path programFolder()
{
    if (const char* d = std::getenv("BN_PROGRAM_DIR"); d && *d)
        return fs::path(d);
    // Asked at every registry call: the process's program file is read once, as it cannot change.
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path() : exe.parent_path();
    }();
    return folder;
}

fs::path appDataFolder() { return envOr("XDG_CONFIG_HOME", ".config"); }
fs::path localAppDataFolder() { return envOr("XDG_DATA_HOME", ".local/share"); }
fs::path stateFolder() { return envOr("XDG_STATE_HOME", ".local/state"); }

fs::path documentsFolder()
{
    if (fs::path p = absoluteEnv("XDG_DOCUMENTS_DIR"); !p.empty())
        return p;
    if (fs::path p = documentsFromUserDirs(); !p.empty())
        return p;
    return homeFolder();
}

fs::path runtimeFolder()
{
    fs::path dir;
    if (fs::path base = absoluteEnv("XDG_RUNTIME_DIR"); !base.empty()) {
        dir = base / "brennic";
    } else {
        std::error_code ec;
        fs::path tmp = fs::temp_directory_path(ec);
        if (ec)
            tmp = "/tmp";
        dir = tmp / ("brennic-" + std::to_string(geteuid()));
    }
    return privateFolder(dir) ? dir : fs::path();
}

fs::path logFilePath()
{
    const fs::path dir = stateFolder() / "brennic";
    makeUserFolder(dir);
    return dir / "Brennic.log";
}

std::string plainFileName(std::string name)
{
    std::erase(name, '\0');
    size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    if (name.empty() || name == "." || name == "..")
        return "file";
    return name;
}

} // namespace bn::win
