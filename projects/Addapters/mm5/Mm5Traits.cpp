/*
 * Edits the caption ink and note ink inside a version 5 topic's XML text, as the record holds
 * them.
 */
#include "Addapters/mm5/Mm5Traits.h"

#include "Addapters/mm5/BNTaskProperties.h"
#include "Addapters/mm5/InkText.h"
#include "Addapters/mmcommon/MmModuleFlags.h"

void Mm5Traits::EditInkText(IMm5Topic* topic, BNTaskProperties& record)
{
    if (!IsInkAvailable()) return;
    bn::com::CComBSTR xml;
    if (FAILED(topic->get_Xml(&xml))) return;
    // The note's ink sketch travels only while that switch is on ("InkNotes" carries it anyway).
    const std::u16string sketch = SyncTabletTopicNotes() == VARIANT_FALSE ? std::u16string() : record.noteInk;
    std::u16string edited;
    if (record.isTablet == VARIANT_TRUE) {
        topic->put_Text(bn::com::CComBSTR(u""));
        edited = WriteInk(xml.view(), record.tabletData, sketch, record.xmlChanged);
    } else {
        edited = RemoveInk(xml.view(), record.xmlChanged);
    }
    // The XML is put back only when the ink edit changed it. For an ink caption, the plain text
    // was emptied before.
    if (record.xmlChanged) topic->put_Xml(bn::com::CComBSTR(edited));
}
