// fuzz-libs: bnalarm
// The list of watched maps (AlarmFiles.xml) on arbitrary bytes, and its paths written back.
#include "Addins/Alarm/common/AlarmFileList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::u16string> paths = AlarmFileList::Parse(data, size);
    // What is written reads back as a list of as many paths, and from then on as the same list (text
    // that is no valid UTF-8 is read with replacement characters the first time).
    const std::string written = AlarmFileList::Format(paths);
    const std::vector<std::u16string> once = AlarmFileList::Parse(written.data(), written.size());
    const std::string again = AlarmFileList::Format(once);
    if (once.size() != paths.size() || AlarmFileList::Parse(again.data(), again.size()) != once) std::abort();
    return 0;
}
