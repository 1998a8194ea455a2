/*
 * Handles two edits of the current topic: the done check mark and the switch of a text caption to
 * ink. Also dispatches and enables the property commands, including the font, transparency, lock
 * and layout commands. Completion is stored as a percent: 100 means done and -1 means no mark at
 * all. Each edit records an undo step with SaveChanges before changing the topic, then sets a
 * modify mask and fires FireTaskUpdate so listeners hear of it.
 */
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"

namespace {

constexpr LONG kDone = 100;
constexpr LONG kNotSet = -1;

// Starts at -1, so a getter that leaves the value unset reads as "no mark", never as done.
LONG PercentOf(CTask* task)
{
    LONG percent = kNotSet;
    task->get_PercentComplete(&percent);
    return percent;
}

// Any value other than VARIANT_FALSE counts as an ink topic.
bool IsInkTopic(CTask* task)
{
    VARIANT_BOOL ink = VARIANT_FALSE;
    task->get_IsTabletTask(&ink);
    return ink != VARIANT_FALSE;
}

} // namespace

void CTopicCommands::OnCheck()
{
    CTask* current = m_tree.GetCurrentTask();
    // F8 reaches this without the menu's enabling, so the lock is checked here too.
    if (!current || IsTaskLocked(current)) return;
    // The undo record is taken before the percent changes, so Undo brings back the old value.
    current->SaveChanges(ChangeTopic);
    // Checking a done topic again takes the mark away altogether rather than setting 0 %.
    current->put_PercentComplete(PercentOf(current) == kDone ? kNotSet : kDone);
    m_tree.Invalidate();
    current->AddModifyMask(BNUpdateTask);
    if (m_pApplication) m_pApplication->FireTaskUpdate(current->InternalGetID());
}

void CTopicCommands::OnReplaceTextWithInk()
{
    CTask* current = m_tree.GetCurrentTask();
    if (!current || IsInkTopic(current) || IsTaskLocked(current)) return;
    current->SaveChanges(ChangeTopic);
    // Starts the topic with empty ink data and flags it as an ink topic.
    current->put_TabletData(bn::com::CComBSTR(u""));
    current->put_IsTabletTask(VARIANT_TRUE);
    // From now on new topics are ink topics too.
    m_params.TabletMode = 1;
    // Caption editing opens at once, so the new ink caption can be written straight away.
    m_tree.BeginEditCaption();
    current->AddModifyMask(BNUpdateCaption | BNUpdateTabletCaption);
    if (m_pApplication) m_pApplication->FireTaskUpdate(current->InternalGetID());
    m_tree.RefreshTree();
}

bool CTopicCommands::OnPropertyCommand(unsigned id)
{
    switch (id) {
    case cmd::Check: OnCheck(); return true;
    case cmd::ReplaceTextWithInk: OnReplaceTextWithInk(); return true;
    // Property dialogs
    case cmd::ChangeFont: OnChangeFont(); return true;
    case cmd::Transparent: OnTransparent(); return true;
    case cmd::LockTopic: OnLockTopic(); return true;
    case cmd::UnlockTopic: OnUnlockTopic(); return true;
    case cmd::TopicsLayout: OnTopicsLayout(); return true;
    default: return false;
    }
}

bool CTopicCommands::OnUpdatePropertyCommand(unsigned id, bn::ui::CommandState& state)
{
    CTask* current = m_tree.GetCurrentTask();
    switch (id) {
    case cmd::Check: {
        state.enabled = current && !IsTaskLocked(current);
        // The tip follows the state: "sUncheck" for a done topic, otherwise "sCheck". It is
        // translated when a translator exists and shown as the raw key otherwise.
        const std::u16string_view key = current && PercentOf(current) == kDone ? u"sUncheck" : u"sCheck";
        state.tip = QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key)
                                                            : std::u16string(key));
        return true;
    }
    case cmd::ReplaceTextWithInk:
        // Needs at most one selected row and a current topic that is still text; the handler
        // itself also refuses locked topics.
        state.enabled = current && m_tree.SelectedRows().size() <= 1 && !IsInkTopic(current);
        return true;
    // Property dialogs
    case cmd::ChangeFont: state.enabled = current && !IsTaskLocked(current) && !IsInkTopic(current); return true;
    case cmd::Transparent: state.enabled = current && !IsTaskLocked(current); return true;
    case cmd::LockTopic: state.enabled = LockOffered() && !IsTaskLocked(current); return true;
    // LockOffered is false without a current topic, so current is never null by the time IsLocked
    // runs.
    case cmd::UnlockTopic: state.enabled = LockOffered() && current->IsLocked(); return true;
    case cmd::TopicsLayout: state.enabled = true; return true;
    default: return false;
    }
}
