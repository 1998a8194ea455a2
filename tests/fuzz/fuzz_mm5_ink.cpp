// fuzz-libs: bnmm5ink
// The MindManager 5 adapter's topic ink on any text: reading it, taking it out and writing it. A
// text that was XML stays XML, and one left unchanged is given back as it was.
#include "Addapters/mm5/InkText.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void requireXml(const std::u16string& text)
{
    pugi::xml_document doc;
    if (!bn::xml::loadText(doc, text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string xml = bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    for (bool sync : {false, true}) {
        TopicInk ink;
        ReadInkXml(xml, sync, ink);
    }

    bool changed = false;
    const std::u16string removed = RemoveInk(xml, changed);
    if (changed)
        requireXml(removed);
    else if (removed != xml)
        std::abort();

    changed = false;
    const std::u16string written = WriteInk(xml, u"a<b&c]]>", u"", changed);
    if (changed) {
        requireXml(written);
        TopicInk ink;
        ReadInkXml(written, true, ink);
        if (!ink.isTablet || ink.tabletData != u"a<b&c]]>" || ink.noteInk != u"AAUcA4CABA==")
            std::abort();
    } else if (written != xml) {
        std::abort();
    }
    return 0;
}
