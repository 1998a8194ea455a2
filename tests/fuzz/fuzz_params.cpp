// fuzz-libs: bncore
// The settings file (Params.xml) as the user's folder holds it: any bytes load into settings the
// program can work with or leave the defaults, and whatever was loaded is saved and loaded again.
#include "Brennic/core/CParams.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

std::filesystem::path g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/fuzz-params-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_CONFIG_HOME", folder, 1);
    g_file = CParams::FilePath();
    std::filesystem::create_directories(g_file.parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::filesystem::remove_all(g_file.parent_path());
    std::filesystem::create_directories(g_file.parent_path());
    if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CParams params;
    params.Load();
    params.Save();
    CParams again;
    again.Load();
    return 0;
}
