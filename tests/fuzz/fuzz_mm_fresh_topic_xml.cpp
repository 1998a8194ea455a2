// fuzz-libs: bnmmadapter
// A topic just added as MindManager's XML text gives it, with what a whole write adds (the group's
// attributes, task data, font): on any text. What comes back is XML naming the same GUID, and reading
// it gives the values added.
#include "Addapters/mmcommon/FreshTopicXml.h"
#include "Addapters/mmcommon/MmTopicXml.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string xml = bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    FreshTopicValues values;
    values.group = u"Brennic";
    values.attributes = {{u"GuidCopy", u""}, {u"ValueOfAttribute0", u"<a&\"\n\tb>"}};
    values.percentComplete = 40;
    values.durationUnitCode = 3;
    for (bool font : {false, true}) {
        if (font) values.font = FreshTopicFont{u"Times & <Co>", 12, true, false, true, true, 0x00112233, 7, 0x00445566};
        const auto fresh = FreshTopicXml(xml, values);
        if (!fresh) continue;
        pugi::xml_document doc;
        if (!bn::xml::loadText(doc, fresh->xml)) std::abort();
        MmTopicXml read;
        if (!read.Parse(fresh->xml)) continue; // the reader refuses more than the writer (a repeated OId below)
        const MmTopicRecord& top = read.Topics().front();
        if (top.guid != fresh->guid || top.Attribute(u"Brennic", u"ValueOfAttribute0") != u"<a&\"\n\tb>" ||
            top.complete != 40 || top.durationUnit != 3)
            std::abort();
        if (font && (top.fontName != u"Times & <Co>" || top.fontSize != 12.0 || top.bold != true))
            std::abort();
    }
    return 0;
}
