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
    if (count == 1 && SUCCEEDED(objects->get_Item(1, &item))) topic = mmobj::As<IMm6Topic>(item);
    return true;
}

void Mm6Hooks::Log(std::u16string_view text)
{
    WriteLog(text);
}
