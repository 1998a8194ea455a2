// Locking and unlocking the current topic. The lock guards a topic and its subtopics against edits;
// the topic keeps only a salted hash of the password (LockPassword.h), and the typed text goes
// nowhere else.
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/LockPassword.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ITopicPropertyDialogs.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QWidget>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

QString Translate(std::u16string_view key)
{
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

VARIANT_BOOL ToVariant(bool on)
{
    return on ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

bool CTopicCommands::LockOffered()
{
    return m_tree.GetCurrentTask() && ModelHook<IApplicationHost>::Get().GetHostConnectionMode() != HostSynchronised &&
           m_tree.GetSelectedTasks().size() <= 1;
}

void CTopicCommands::OnLockTopic()
{
    CComPtr<CTask> current = m_tree.GetCurrentTask();
    if (!m_pDialogs || !LockOffered() || IsTaskLocked(current)) return;
    std::u16string password;
    bool lockNotes = false;
    if (!m_pDialogs->AskLock(current, password, lockNotes) || password.empty()) return;
    current->SaveChanges(ChangeTopic);
    if (FAILED(current->SetLockInfo(VARIANT_TRUE, ToVariant(lockNotes), CComBSTR(password)))) return;
    LockChanged(current, u"sTaskLocked");
}

void CTopicCommands::OnUnlockTopic()
{
    CComPtr<CTask> current = m_tree.GetCurrentTask();
    if (!m_pDialogs || !LockOffered() || !current->IsLocked()) return;
    std::u16string typed;
    if (!m_pDialogs->AskUnlockPassword(typed)) return;
    CComBSTR stored;
    VARIANT_BOOL notesLocked = VARIANT_FALSE;
    current->GetLockInfo(nullptr, &notesLocked, &stored);
    if (!LockPasswordMatches(stored.view(), typed)) {
        bn::ui::messageBoxes().show(m_tree.Window() ? m_tree.Window()->window() : nullptr,
                                    Translate(u"sPasswordIncorrect"), Translate(u"sBrennicPro"),
                                    bn::ui::MessageIcon::None, bn::ui::MessageButtons::Ok);
        return;
    }
    current->SaveChanges(ChangeTopic);
    // The password and the notes lock stay for the next lock of this topic.
    if (FAILED(current->SetLockInfo(VARIANT_FALSE, notesLocked, stored))) return;
    LockChanged(current, u"sTaskUnLocked");
}

void CTopicCommands::LockChanged(CTask* task, std::u16string_view messageKey)
{
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(task, 0);
    // Adapters and add-ins hear of it, so the document counts as changed and the lock is saved.
    task->AddModifyMask(BNUpdateTask);
    if (m_pApplication) m_pApplication->FireTaskUpdate(task->InternalGetID());
    m_tree.RefreshTree();
    bn::ui::messageBoxes().show(m_tree.Window() ? m_tree.Window()->window() : nullptr, Translate(messageKey),
                                Translate(u"sBrennicPro"), bn::ui::MessageIcon::None, bn::ui::MessageButtons::Ok);
}
