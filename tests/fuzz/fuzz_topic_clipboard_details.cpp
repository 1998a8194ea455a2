// fuzz-libs: bntopicclipboard
// The reader of the details put beside the topic clipboard block, on any bytes, as a paste from
// another program would hand them over. The input is a block length (one byte), the block, then the
// details; their header is made to name the block and the block is said to hold as many records as
// the details count, so that the records behind the header are what is tried.
// Details are refused or read whole, and details that were read write themselves back byte for byte.
#include "Brennic/treeview/TopicClipboardDetails.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t blockSize = std::min<size_t>(data[0], size - 1);
    const std::span<const std::uint8_t> block(data + 1, blockSize);
    std::vector<std::uint8_t> details(data + 1 + blockSize, data + size);
    // Version, length and hash as a writer of this block puts them; the record count stays the input's.
    const std::vector<std::uint8_t> header = WriteTopicClipboardDetails({}, block);
    const size_t named = header.size() - 4;
    if (details.size() >= named) std::copy(header.begin(), header.begin() + std::ptrdiff_t(named), details.begin());
    // The block's record count as the details give it, so that the records behind it are read.
    size_t records = 0;
    if (details.size() >= header.size())
        for (size_t i = 0; i < 4; ++i) records |= size_t(details[named + i]) << (8 * i);
    const auto read = ReadTopicClipboardDetails(details, block, records);
    if (read && WriteTopicClipboardDetails(*read, block) != details) std::abort();
    return 0;
}
