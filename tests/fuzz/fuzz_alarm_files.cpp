// fuzz-libs: bnalarm
// The list of watched maps (AlarmFiles.xml) on arbitrary bytes, and what could be read of it written
// back.
#include "Addins/Alarm/common/AlarmFileList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const AlarmFileList::Content read = AlarmFileList::Parse(data, size);
    if (read.paths.size() > AlarmFileList::MaxMaps) std::abort();
    // What the writer makes of it reads back whole, as a list of as many paths, and from then on as
    // the same list (text that is no valid UTF-8 is read with replacement characters the first time).
    std::vector<std::u16string> paths = read.paths;
    paths.resize(AlarmFileList::Fitting(paths));
    const std::string written = AlarmFileList::Format(paths);
    if (written.size() > AlarmFileList::MaxFileSize) std::abort();
    const AlarmFileList::Content once = AlarmFileList::Parse(written.data(), written.size());
    if (once.damage != AlarmFileList::Damage::None || once.paths.size() != paths.size()) std::abort();
    const std::string again = AlarmFileList::Format(once.paths);
    const AlarmFileList::Content twice = AlarmFileList::Parse(again.data(), again.size());
    if (twice.damage != AlarmFileList::Damage::None || twice.paths != once.paths) std::abort();
    return 0;
}
