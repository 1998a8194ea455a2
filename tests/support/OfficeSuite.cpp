#include "support/OfficeSuite.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::test
{

std::string SofficeProgram()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / "soffice";
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

std::string OfficePartMissing(OfficePart part)
{
    const std::string program = SofficeProgram();
    if (program.empty()) return "LibreOffice (soffice) is not installed";
    // Each part is a library beside the suite's real program.
    std::error_code ec;
    const fs::path folder = fs::canonical(program, ec).parent_path();
    const bool writer = part == OfficePart::WordProcessor;
    const char* library = writer ? "libswlo.so" : "libsclo.so";
    if (ec || !fs::exists(folder / library, ec))
        return std::string("LibreOffice has no ") + (writer ? "word processor (Writer" : "spreadsheet (Calc") +
               ") installed: " + (folder / library).string() + " is missing";
    return {};
}

} // namespace bn::test
