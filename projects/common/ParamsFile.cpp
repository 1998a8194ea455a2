#include "common/ParamsFile.h"

std::filesystem::path ParamsFolder(const std::filesystem::path& appData)
{
    if (appData.empty()) return {};
    return appData / "Brennic";
}

std::filesystem::path ParamsFilePath(const std::filesystem::path& appData)
{
    if (appData.empty()) return {};
    return ParamsFolder(appData) / "Params.xml";
}
