/*
 * Builds the large map's JSON, spawns the program's tools and sets up a private folder tree whose
 * environment variables and registry the program then uses. MakePrivateEnvironment makes the
 * folders and calls UsePrivateEnvironment before it writes any registry key, so the keys are made
 * in the private registry. BuildBenchMap registers the XML adapter before bndoc builds the map
 * from the JSON. Every tool is run through RunTool, which waits for it to end.
 */
#include "BenchMap.h"

#include "platform/registry/Key.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

void WriteMapJson(const fs::path& path, int topics, MapShape shape)
{
    std::ofstream json(path);
    const char* note = R"({"rtf": "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A short note of the topic.\\par}"})";
    // For 1,000 topics in a tree: roots 30, middles min(300, 970) = 300, leaves 670. Flat: roots
    // 1,000, middles 0, leaves 0.
    const int roots = shape == MapShape::Flat ? topics : std::min(30, topics);
    const int middles = std::min(roots * 10, topics - roots);
    const int leaves = topics - roots - middles;
    int made = 0;
    auto topic = [&](int n) { return "{\"name\": \"Topic " + std::to_string(n) + "\", \"note\": " + note; };
    json << "{\"properties\": {\"name\": \"Big map\"}, \"tasks\": [";
    for (int r = 0; r < roots; ++r) {
        // topic() leaves its object open, so the subtasks array and the "]}" after it close it.
        json << (r ? ", " : "") << topic(made++) << ", \"subtasks\": [";
        // Middles are dealt out round-robin: with 300 middles over 30 roots, each root gets 10.
        const int myMiddles = middles / roots + (r < middles % roots ? 1 : 0);
        for (int m = 0; m < myMiddles; ++m) {
            const int index = r + m * roots; // the middle topic's place among all of them
            json << (m ? ", " : "") << topic(made++) << ", \"subtasks\": [";
            // 670 leaves over 300 middles gives 2 each, and middles with index below 70 get a
            // third. Because index is r + m*roots, those extra leaves are spread across the roots.
            // Without middles there are no leaves, which also avoids dividing by zero.
            const int myLeaves = middles ? leaves / middles + (index < leaves % middles ? 1 : 0) : 0;
            for (int l = 0; l < myLeaves; ++l)
                json << (l ? ", " : "") << topic(made++) << "}";
            json << "]}";
        }
        json << "]}";
    }
    json << "]}\n";
}

} // namespace

int RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal counts as failed, just like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path MakePrivateEnvironment(const char* name)
{
    std::string scratch = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so scratch then holds the folder it created.
    if (!mkdtemp(scratch.data())) return {};
    const fs::path root = scratch;
    for (const char* dir : {"config", "data", "state", "runtime", "registry"})
        fs::create_directories(root / dir);
    // The XDG base directory rules expect the runtime folder to be accessible to its owner only.
    fs::permissions(root / "runtime", fs::perms::owner_all);
    UsePrivateEnvironment(root);
    // Nothing may wait for a user: no start screen, and the plug-in keys exist.
    bn::reg::Key key;
    for (const char16_t* path : {u"SOFTWARE\\BN\\Brennic\\Adapters", u"SOFTWARE\\BN\\Brennic\\Addins"})
        key.create(HKEY_LOCAL_MACHINE, path);
    // setString below writes to this last key made, Settings.
    key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings");
    key.setString(u"DontShowStartScreen", u"TRUE");
    return root;
}

void UsePrivateEnvironment(const fs::path& root)
{
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("BN_REGISTRY_DIR", (root / "registry").c_str(), 1);
}

fs::path BuildBenchMap(const fs::path& programFolder, const fs::path& root, int topics, MapShape shape,
                       const std::string& name)
{
    const fs::path json = root / (name + ".json"), map = root / (name + ".bnp");
    WriteMapJson(json, topics, shape);
    if (RunTool({(programFolder / "bnregsvr").string(), (programFolder / "BNXmlAdapter.so").string()}) != 0 ||
        RunTool({(programFolder / "bndoc").string(), "build", json.string(), map.string()}) != 0)
        return {};
    return map;
}

bool RegisterAsInstalled(const fs::path& programFolder)
{
    if (RunTool({(programFolder / "Brennic").string(), "-RegServer"}) != 0) return false;
    for (const char* component :
         {"BNXmlAdapter", "BNQDXAdapter", "BNMM6Adapter", "BNMMAdapter", "Belltower", "BNMm5AddIn", "BNMm6AddIn"}) {
        const fs::path module = programFolder / (std::string(component) + ".so");
        // A module that is absent is skipped; only a registration that fails returns false.
        if (fs::exists(module) && RunTool({(programFolder / "bnregsvr").string(), module.string()}) != 0) return false;
    }
    for (const char* server : {"bnexcel", "bnword", "bnmindmanager"}) {
        const fs::path program = programFolder / server;
        if (fs::exists(program) && RunTool({program.string(), "-RegServer"}) != 0) return false;
    }
    return true;
}
