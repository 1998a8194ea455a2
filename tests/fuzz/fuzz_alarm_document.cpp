// fuzz-libs: bnalarm
// A watched map on arbitrary bytes: the archive read by the notifier's reader for its marked
// topics, as a ".bnp" file.
#include "Addins/Alarm/common/CAlarmConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

struct Map {
    int fd = -1;
    std::u16string path;
};

const Map& map()
{
    static const Map made = [] {
        Map m;
        m.fd = memfd_create("fuzz_alarm_document", 0);
        std::string dir = (std::filesystem::temp_directory_path() / "fuzz_alarm_document-XXXXXX").string();
        if (m.fd < 0 || !mkdtemp(dir.data())) std::abort();
        // No settings or list of the user's are read or made.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("BN_REGISTRY_DIR", dir.c_str(), 1);
        const std::string target = "/proc/self/fd/" + std::to_string(m.fd);
        const std::string path = dir + "/map.bnp";
        if (symlink(target.c_str(), path.c_str()) != 0) std::abort();
        m.path.assign(path.begin(), path.end());
        return m;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Map& m = map();
    if (ftruncate(m.fd, 0) != 0 || pwrite(m.fd, data, size, 0) != ssize_t(size)) return 0;
    static CAlarmConfig config(CAlarmConfig::Form::Notifier);
    config.LoadFileList(); // empties the topics of the last run
    if (config.ReadDocumentTasks(m.path)) {
        for (const AlarmTopicEntry& topic : config.AlarmTopics())
            if (topic.documentPath != m.path) std::abort();
    }
    return 0;
}
