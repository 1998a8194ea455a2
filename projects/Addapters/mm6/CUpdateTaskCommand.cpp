/*
 * Copies the task's scheduling fields onto the topic's MindManager task information. It then
 * writes the named attributes, the link's display name and the lock into the context group's
 * attributes. Any value whose getter fails stays at its zero default and is written as that. The
 * duration goes through ToMindManagerDuration, which turns days and the unit into hours and a unit
 * code. Run returns false when the topic's task information cannot be read.
 */
#include "Addapters/mm6/CUpdateTaskCommand.h"

#include "Addapters/mmcommon/BNTaskPropertiesT.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

bool CUpdateTaskCommand::Run(unsigned int mask)
{
    if (!(mask & BNUpdateTask)) return false;
    WriteLog(u"Update topic task");
    CComPtr<IMmTask> info;
    if (FAILED(m_context.topic->get_Task(&info)) || !info) return false;
    ITask* task = m_context.task;
    DATE start = 0, end = 0;
    double days = 0;
    BNDurationUnit unit{};
    BNPriority priority{};
    LONG percent = 0;
    CComBSTR categories, resources;
    task->get_StartDate(&start);
    task->get_EndDate(&end);
    task->get_Duration(&days);
    task->get_DurationUnit(&unit);
    task->get_Priority(&priority);
    task->get_PercentComplete(&percent);
    task->get_Categories(&categories);
    task->get_Resources(&resources);
    info->put_StartDate(start);
    info->put_DueDate(end);
    const MindManagerDuration d = ToMindManagerDuration(days, static_cast<LONG>(unit));
    info->put_DurationHours(d.hours);
    info->put_DurationUnit(d.unitCode);
    info->put_Priority(static_cast<LONG>(priority));
    info->put_Complete(percent);
    info->put_Categories(categories);
    info->put_Resources(resources);

    CComPtr<ITaskAttributes> named;
    CComBSTR link, linkName, linkArgs;
    // Only the display name is used here; the address and arguments are written by the hyperlink
    // command.
    task->GetHyperlink(&link, &linkName, &linkArgs);
    if (SUCCEEDED(task->get_Attributes(&named)) && named)
        WriteTaskAttributes(m_context.topic.p, m_context.groupName.m_str, LoadTaskAttributes(named), linkName.view(),
                            LoadTaskLock(task));
    return true;
}
