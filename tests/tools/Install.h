// `cmake --install` of this build, as a user or a packager runs it.
#pragma once
#include "support/Processes.h"

#include <string>
#include <vector>

namespace bn::test
{

// Installs into `prefix`, staged below `destdir` when one is given.
inline ProcessRun install(const std::string& prefix, const std::string& destdir = {})
{
    std::vector<std::string> args = {"-E", "env"};
    if (!destdir.empty()) args.push_back("DESTDIR=" + destdir);
    for (const char* arg : {BN_CMAKE_COMMAND, "--install", BN_BUILD_DIR, "--prefix"})
        args.emplace_back(arg);
    args.push_back(prefix);
    return runProcess(BN_CMAKE_COMMAND, args, std::chrono::minutes(3));
}

} // namespace bn::test
