// fuzz-libs: bnmmadapter
// The MindManager adapters' reader of a topic's XML text with all its subtopics (MmTopicXml) and
// the OId to GUID conversion, on any text: what it reads is a tree of topics each known by its GUID,
// and a reading that keeps only the digests of resources and categories gives the digests of the texts.
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "common/MmOid.h"
#include "platform/com/Bstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string guid = GuidFromOid(bytes);
    if (!guid.empty() && GuidFromOid(OidFromGuid(guid)) != guid) std::abort();

    MmTopicXml xml;
    if (!xml.Parse(bn::com::utf8ToUtf16(bytes))) {
        if (!xml.Topics().empty()) std::abort();
        return 0;
    }
    const auto& topics = xml.Topics();
    if (topics.empty() || topics.front().parent != -1) std::abort();
    for (size_t i = 0; i < topics.size(); ++i) {
        const MmTopicRecord& r = topics[i];
        if (r.guid.empty() || xml.IndexOf(r.guid) != int(i)) std::abort();
        if (i > 0 && (r.parent < 0 || size_t(r.parent) >= i || r.depth != topics[size_t(r.parent)].depth + 1))
            std::abort();
        for (int child : r.children)
            if (child <= int(i) || size_t(child) >= topics.size() || topics[size_t(child)].parent != int(i)) std::abort();
        if (r.complete < -1 || r.complete > 100 || r.durationHours < 0 || r.durationUnit < 1 || r.durationUnit > 3 ||
            r.priority < 0 || r.priority > 9)
            std::abort();
    }

    MmTopicXml digested;
    if (!digested.Parse(bn::com::utf8ToUtf16(bytes), false) || digested.Topics().size() != topics.size()) std::abort();
    // As the adapter compares them: a text not read and an empty one are the same.
    const auto same = [](const TextDigest& a, const TextDigest& b) {
        return a.length == b.length && (a.empty() || a.hash == b.hash);
    };
    for (size_t i = 0; i < topics.size(); ++i) {
        const MmTopicRecord& whole = topics[i];
        const MmTopicRecord& r = digested.Topics()[i];
        TextDigest resources, categories;
        SetText(resources, whole.resources);
        SetText(categories, whole.categories);
        if (r.guid != whole.guid || !r.resources.empty() || !r.categories.empty() ||
            !same(r.resourcesDigest, resources) || !same(r.categoriesDigest, categories))
            std::abort();
    }
    return 0;
}
