/*
 * Marks or unmarks topics through the text attribute "Alarm" read by IsMarked, which the add-in's
 * column and file-close checks also use. The selected topic comes from the host in the shared
 * connection, so after a disconnect there is none, and the command does nothing and shows as
 * disabled.
 */
#include "Addins/Alarm/Belltower/CToggleAlarmCommand.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr char16_t kAlarm[] = u"Alarm";
constexpr char16_t kTrue[] = u"TRUE";
constexpr char16_t kFalse[] = u"FALSE";

} // namespace

bool CToggleAlarmCommand::IsMarked(ITask* task)
{
    CComPtr<ITaskAttributes> attributes;
    CComBSTR value;
    // A missing task or attributes, a failed read, or any value other than exactly "TRUE" (for
    // example "true" or empty) counts as unmarked.
    if (!task || FAILED(task->get_Attributes(&attributes)) || !attributes ||
        FAILED(attributes->GetAttribute(CComBSTR(kAlarm), &value)))
        return false;
    return bn::com::bstrView(value) == kTrue;
}

CComPtr<ITask> CToggleAlarmCommand::SelectedTask() const
{
    CComPtr<ITaskTree> tree;
    CComPtr<ITask> task;
    if (IDocumentData* host = m_connection->host; host && SUCCEEDED(host->get_TaskTree(&tree)) && tree)
        tree->get_SelectedItem(&task);
    return task;
}

HRESULT CToggleAlarmCommand::OnCommand()
{
    const CComPtr<ITask> task = SelectedTask();
    CComPtr<ITaskAttributes> attributes;
    if (!task || FAILED(task->get_Attributes(&attributes)) || !attributes) return S_OK;
    // The new value is the opposite of the current mark: an unmarked topic, including one without
    // the attribute, gets "TRUE".
    const CComBSTR value(IsMarked(task) ? kFalse : kTrue);
    // An undo step first: the mark can be taken back, and the map counts as changed, so closing it
    // asks to save the mark rather than losing it.
    task->SaveChanges(ChangeTopic);
    if (FAILED(attributes->SetAttribute(CComBSTR(kAlarm), value))) return E_OUTOFMEMORY;
    task->RefreshTask();
    return S_OK;
}

HRESULT CToggleAlarmCommand::OnUpdateCommand(VARIANT_BOOL* pvbEnabled, VARIANT_BOOL* pvbChecked)
{
    if (!pvbEnabled || !pvbChecked) return E_POINTER;
    const CComPtr<ITask> task = SelectedTask();
    *pvbEnabled = task ? VARIANT_TRUE : VARIANT_FALSE;
    *pvbChecked = task && IsMarked(task) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
