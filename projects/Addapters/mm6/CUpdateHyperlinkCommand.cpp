#include "Addapters/mm6/CUpdateHyperlinkCommand.h"

#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

bool CUpdateHyperlinkCommand::Run(unsigned int mask)
{
    if (!(mask & BNUpdateHyperlink)) return false;
    WriteLog(u"Update topic hyperlink");
    IMm6Topic* topic = m_context.topic;
    CComBSTR target, name, arguments;
    m_context.task->GetHyperlink(&target, &name, &arguments);
    VARIANT_BOOL has = VARIANT_FALSE;
    topic->get_HasHyperlink(&has);
    CComPtr<IMmHyperlink> link;
    if (has == VARIANT_TRUE && FAILED(topic->get_Hyperlink(&link))) link = nullptr;
    if (target.Length() > 0) {
        if (link)
            link->put_Address(target);
        else if (FAILED(topic->AddHyperlink(target, &link)))
            link = nullptr;
        if (link) link->put_Arguments(arguments);
    } else if (link) {
        link->Delete();
    }
    // The display name has no field in MindManager: it travels as the group's attribute, read back
    // at every edit made in MindManager.
    mmobj::SetAttribute(topic, m_context.groupName, kHyperlinkName, name.view());
    return true;
}
