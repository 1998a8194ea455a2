// Where the main program keeps its per-user settings: Params.xml in the folder "Brennic" of the
// user's application-data folder. The settings object and the cleaner both find it here.
#pragma once
#include <filesystem>

// The folder "Brennic" below `appData`; empty when `appData` is.
std::filesystem::path ParamsFolder(const std::filesystem::path& appData);
// The settings file in ParamsFolder(appData); empty when `appData` is.
std::filesystem::path ParamsFilePath(const std::filesystem::path& appData);
