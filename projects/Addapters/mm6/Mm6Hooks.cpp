/*
 * Holds the MindManager 6 hook routines. The constructor hands the group name, the reference table
 * and the attachment copies to the topic updater. Event objects are unpacked into their map and
 * single topic, and log text goes to the shared log. A whole rewrite of a kept topic first clears
 * an ink task's text.
 */
#include "Addapters/mm6/Mm6Hooks.h"

#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComPtr;

Mm6Hooks::Mm6Hooks(BSTR group, TempAttachmentCopies& copies) : m_updater(group, m_references, copies) {}

bool Mm6Hooks::DecodeTopicEvent(IDispatch* object, CComPtr<IMm6Document>& map, CComPtr<IMm6Topic>& topic)
{
    const CComPtr<IMm6EventObjects> objects = mmobj::As<IMm6EventObjects>(object);
    if (!objects) return false;
    LONG count = 0;
    objects->get_Document(&map);
    objects->get_Count(&count);
    CComPtr<IDispatch> item;
    // The topic stays unset unless the event carries exactly one item that is a topic. Only a
    // non-event object returns false.
    if (count == 1 && SUCCEEDED(objects->get_Item(1, &item))) topic = mmobj::As<IMm6Topic>(item);
    return true;
}

void Mm6Hooks::Log(std::u16string_view text)
{
    WriteLog(text);
}

void Mm6Hooks::RewriteTask(IMm6Topic* topic, ITask* task)
{
    // A topic written whole for an ink caption is added without a text; one that stays loses its text.
    VARIANT_BOOL ink = VARIANT_FALSE;
    if (topic && task && SUCCEEDED(task->get_IsTabletTask(&ink)) && ink == VARIANT_TRUE) {
        bn::com::CComBSTR text;
        if (SUCCEEDED(topic->get_Text(&text)) && text.Length() > 0) topic->put_Text(bn::com::CComBSTR(u""));
    }
    m_updater.Apply(topic, task, true, false);
}
