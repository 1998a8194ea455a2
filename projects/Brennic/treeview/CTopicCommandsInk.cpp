// The commands that turn handwritten captions into text.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeTaskText.h"

void CTopicCommands::OnRecognizeAll()
{
    m_tree.RecognizeAllInk();
}

void CTopicCommands::OnConvertInkToText()
{
    CTask* current = m_tree.GetCurrentTask();
    // The menu's enabling may be stale by the time the command arrives.
    if (!current || IsTaskLocked(current)) return;
    m_tree.ConvertInkToText();
}

// Returns false for any other id, so onCommand goes on to the next handler.
bool CTopicCommands::OnInkCommand(unsigned id)
{
    switch (id) {
    case cmd::RecognizeAll:
        OnRecognizeAll();
        return true;
    case cmd::ConvertInkToText:
        OnConvertInkToText();
        return true;
    default:
        return false;
    }
}

bool CTopicCommands::OnUpdateInkCommand(unsigned id, bn::ui::CommandState& state)
{
    CTask* current = m_tree.GetCurrentTask();
    switch (id) {
    case cmd::RecognizeAll:
        state.enabled = true;
        return true;
    case cmd::ConvertInkToText:
        // Conversion is offered only for an unlocked current topic whose caption is ink. Recognize
        // all is always enabled and acts on the whole tree.
        state.enabled = current && IsInkCaption(current) && !IsTaskLocked(current);
        return true;
    default:
        return false;
    }
}
