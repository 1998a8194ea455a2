// fuzz-libs: bndocument
// The topics of a document counted from its text in pieces, before it is parsed: the first byte
// chooses where the pieces split, the rest is the UTF-8 text. For every text that parses and that
// the counter is sure of, the count and the depth must be the ones the parsed tree gives.
#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/TopicCounter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

void countTopics(pugi::xml_node topic, uint64_t depth, size_t& count, uint64_t& deepest)
{
    // Iterative: a fuzzed text may nest deeply.
    std::vector<std::pair<pugi::xml_node, uint64_t>> pending{{topic, depth}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        ++count;
        deepest = std::max(deepest, level);
        for (const pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element && CDocumentFile::BaseName(child) == "task")
                pending.emplace_back(child, level + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t step = size_t(data[0]) + 1;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    TopicCounter counter;
    for (size_t at = 0; at < length; at += step)
        counter.Feed(text + at, std::min(step, length - at));

    if (!counter.Sure()) return 0;
    pugi::xml_document doc;
    if (!doc.load_buffer(text, length, kOptions, pugi::encoding_utf8)) return 0;
    size_t count = 0;
    uint64_t deepest = 0;
    for (const pugi::xml_node project : doc.children("project"))
        for (const pugi::xml_node tasks : project.children("tasks"))
            for (const pugi::xml_node topic : tasks.children())
                if (topic.type() == pugi::node_element) countTopics(topic, 1, count, deepest);
    if (count != counter.Count() || deepest != counter.Deepest()) std::abort();
    return 0;
}
