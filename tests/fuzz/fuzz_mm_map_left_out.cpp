// fuzz-libs: bnmmadapter
// What a MindManager map holds beyond the program's topics, counted as its XML arrives
// (MapLeftOutReader), from any text: the same counts however the text is cut into pieces, as a map
// and as a topic's text cut from one, and the counts said in words without fault.
#include "Addapters/mmcommon/MapLeftOut.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

std::optional<MapLeftOut> Read(std::string_view bytes, size_t piece, bool fragment)
{
    MapLeftOutReader reader(fragment);
    for (size_t at = 0; at < bytes.size(); at += piece)
        if (!reader.Feed(bytes.data() + at, std::min(piece, bytes.size() - at))) break;
    return reader.Result();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t piece = size ? size_t(data[0] % 13) + 1 : 1;
    for (const bool fragment : {false, true}) {
        const std::optional<MapLeftOut> whole = Read(bytes, bytes.size() + 1, fragment);
        if (Read(bytes, piece, fragment) != whole) std::abort();
        if (whole && whole->Text().empty() != whole->Empty()) std::abort();
    }
    if (CountTopicXml(bytes) != Read(bytes, bytes.size() + 1, true)) std::abort();
    return 0;
}
