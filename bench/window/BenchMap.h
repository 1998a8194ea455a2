// What the window benchmarks share: a private set of settings folders and registry for the program,
// and the large map they open (three levels, a caption and a short note each), built with bndoc
// through the native adapter.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Runs a program to its end; its exit status, or -1 when it cannot start.
int RunTool(const std::vector<std::string>& arguments);

// A new temporary folder with HOME, the XDG folders and BN_REGISTRY_DIR below it, set in this
// process's environment; the registry has the plug-in keys and the start screen switched off.
std::filesystem::path MakePrivateEnvironment(const char* name);
// Points the environment at a folder MakePrivateEnvironment made (HOME, the XDG folders, the registry).
void UsePrivateEnvironment(const std::filesystem::path& root);

// Tree: 30 top-level topics, 10 below each, the rest below those; Flat: every topic at the top.
enum class MapShape { Tree, Flat };

// <root>/<name>.bnp with `topics` topics. BNXmlAdapter.so of `programFolder` is registered on the
// way. Empty when it cannot be built.
std::filesystem::path BuildBenchMap(const std::filesystem::path& programFolder, const std::filesystem::path& root,
                                    int topics, MapShape shape = MapShape::Tree, const std::string& name = "map");

// Registers what an installation registers: the program's automation server, every document adapter
// and add-in of `programFolder`, and the office and map-editor stand-ins. False when one of them fails.
bool RegisterAsInstalled(const std::filesystem::path& programFolder);
