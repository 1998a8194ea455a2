// fuzz-libs: bntopicclipboard
// The topic clipboard block reader on any bytes, as a paste from another program would hand it over:
// a block is refused or read whole, and a block that was read writes itself back byte for byte.
#include "Brennic/treeview/TopicClipboardBlock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (bool preferAttachments : {true, false}) {
        const auto block = ParseTopicClipboardBlock(bytes, preferAttachments);
        if (!block) continue;
        TopicClipboardWriter again;
        for (const TopicClipboardRecord& record : block->records) again.WriteRecord(record, block->withAttachments);
        again.WriteEndMarker();
        if (again.Bytes() != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) std::abort();
    }
    return 0;
}
