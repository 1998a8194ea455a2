// fuzz-libs: bnmm6ink
// The MindManager 6 adapter's caption ink on any text: reading it and the ink command's rewrite.
// What the command gives back is XML whose caption ink is the task's.
#include "Addapters/mm6/UpdateInkXml.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string xml = bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    TopicInk read;
    ReadInkXml(xml, false, read);

    for (bool tablet : {false, true}) {
        const auto updated = UpdateInkXml(xml, tablet, u"<ink&>");
        if (!updated)
            continue;
        pugi::xml_document doc;
        if (!bn::xml::loadText(doc, *updated))
            std::abort();
        TopicInk ink;
        ReadInkXml(*updated, false, ink);
        if (ink.isTablet != tablet || (tablet && ink.tabletData != u"<ink&>"))
            std::abort();
    }
    return 0;
}
