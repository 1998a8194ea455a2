// The Attachment command: choose a file and attach it to the current topic.
#include "Brennic/app/CommandIds.h"
#include "Brennic/panes/CBNAddAttachmentDlg.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"

void CTopicCommands::OnAttachment()
{
    // Without a topic there is nothing to attach to: the file is not even asked for.
    if (!m_tree.GetCurrentTask()) return;
    QString path;
    if (!RunAddAttachmentDialog(m_tree.Window(), path)) return;
    m_tree.AttachFile(path.toStdU16String());
}

bool CTopicCommands::OnAttachmentCommand(unsigned id)
{
    if (id != cmd::Attachment) return false;
    OnAttachment();
    return true;
}

bool CTopicCommands::OnUpdateAttachmentCommand(unsigned id, bn::ui::CommandState& state)
{
    if (id != cmd::Attachment) return false;
    state.enabled = m_tree.GetCurrentTask() != nullptr;
    return true;
}
