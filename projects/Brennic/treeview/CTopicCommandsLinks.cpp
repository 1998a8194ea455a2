// CTopicCommands: the current topic's hyperlink: the hyperlink dialog (253) and Go to URL (262).
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/panes/CHyperlinkDialog.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "platform/com/ComBstr.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Copies the UTF-16 view of the BSTR wrapper into a QString.
QString ToQString(const CComBSTR& text)
{
    return QString::fromStdU16String(std::u16string(text.view()));
}

} // namespace

void CTopicCommands::OnHyperlink()
{
    // The reference keeps the topic alive while the modal dialog runs.
    CComPtr<CTask> current(m_tree.GetCurrentTask());
    if (!current || IsTaskLocked(current)) return;
    CComBSTR target, name, arguments;
    // The three stored parts seed the dialog and are kept for the no-change comparison after it
    // closes.
    current->GetHyperlink(&target, &name, &arguments);
    QString newTarget = ToQString(target), newName = ToQString(name), newArguments = ToQString(arguments);
    if (!RunHyperlinkDialog(m_tree.Window(), newTarget, newName, newArguments)) return;
    if (newTarget == ToQString(target) && newName == ToQString(name) && newArguments == ToQString(arguments))
        return; // OK without a change changes nothing
    // If the topic rejects the new link, the method returns before any modify mask, modified flag
    // or event, so nothing reports a change.
    if (FAILED(current->SetHyperlink(CComBSTR(newTarget.toStdU16String()), CComBSTR(newName.toStdU16String()),
                                     CComBSTR(newArguments.toStdU16String()))))
        return;
    // Marks the hyperlink as the changed part for whoever reads the modify mask.
    current->AddModifyMask(BNUpdateHyperlink);
    // No undo step is recorded for a link, so the document is marked modified here: without a
    // connected adapter nothing else would know.
    if (m_pApplication) m_pApplication->SetModifiedFlag(true);
    NotifyTaskUpdated();
    m_tree.Invalidate();
}

void CTopicCommands::OnGotoHyperlink()
{
    m_tree.OpenHyperlink();
}

bool CTopicCommands::OnLinkCommand(unsigned id)
{
    switch (id) {
    case cmd::Hyperlink: OnHyperlink(); return true;
    case cmd::GotoUrl: OnGotoHyperlink(); return true;
    default: return false;
    }
}

bool CTopicCommands::OnUpdateLinkCommand(unsigned id, bn::ui::CommandState& state)
{
    CTask* current = m_tree.GetCurrentTask();
    switch (id) {
    case cmd::Hyperlink: state.enabled = current && !IsTaskLocked(current); return true;
    // Go to URL needs only a non-empty link text and ignores locks; editing the link needs an
    // unlocked topic instead.
    case cmd::GotoUrl: state.enabled = current && TaskHyperlink(current).Length() != 0; return true;
    default: return false;
    }
}
