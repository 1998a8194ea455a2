// fuzz-libs: bnmindmanagermodel Qt6::Gui
// The map file reader on arbitrary bytes, as a file on disk: a zip archive whose Document.xml and
// attachments it reads, with the size, depth and memory limits it must keep. A map it reads it
// saves, and the saved map must read again.
#include "standins/mindmanager/MmapFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // notes of the old form are converted when saved
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        char name[] = "/tmp/fuzz_mmap_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    const std::string path = dir + "/input.mmap", saved = dir + "/saved.mmap";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    bn::standins::mm::MapDocument map;
    std::string error;
    if (!bn::standins::mm::readMmap(path, map, error)) return 0;
    if (!bn::standins::mm::writeMmap(saved, map, error)) abort();
    bn::standins::mm::MapDocument again;
    if (!bn::standins::mm::readMmap(saved, again, error)) abort();
    return 0;
}
