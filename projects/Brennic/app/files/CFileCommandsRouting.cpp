// The command ids of the file commands and their update handlers.
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/files/CFileCommands.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"

bool CFileCommands::onCommand(unsigned id)
{
    switch (id) {
    case cmd::New:
        OnFileNew();
        return true;
    case cmd::Open:
        OnFileOpen();
        return true;
    case cmd::Save:
        OnFileSave();
        return true;
    case cmd::SaveAs:
        OnFileSaveAs();
        return true;
    case cmd::SaveCopyAs:
        OnSaveCopyAs();
        return true;
    case cmd::NewFromTemplate:
        OnFileNewFromTemplate();
        return true;
    case cmd::InsertFromTemplate:
        OnInsertFromTemplate();
        return true;
    case cmd::SaveAllToTemplate:
        OnSaveAllToTemplate();
        return true;
    case cmd::SaveSelectedToTemplate:
        OnSaveSelectedToTemplate();
        return true;
    case cmd::AutosaveSettings:
        OnAutosaveSettings();
        return true;
    case cmd::Options:
        OnOptions();
        return true;
    case cmd::DocProperties:
        OnDocumentProperties();
        return true;
    case cmd::ExportToWord:
        OnExportToWord();
        return true;
    case cmd::ExportToExcel:
        OnExportToExcel();
        return true;
    case cmd::ExportToMindManager:
        OnExportToMindManager();
        return true;
    default:
        return false;
    }
}

bool CFileCommands::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    switch (id) {
    case cmd::New:
    case cmd::Open:
    case cmd::NewFromTemplate:
        // In step the map is MindManager's: another map or a new one would leave the title, the
        // edits and the exit still taking it for MindManager's. The menu in step has none of them;
        // their keys do nothing either.
        state.enabled = !(m_app.IsSyncMode() && !m_app.IsStandAlone() && m_app.GetConnectedAdapter());
        return true;
    case cmd::Save:
    case cmd::SaveAs:
    case cmd::SaveCopyAs:
        state.enabled = true;
        return true;
    case cmd::InsertFromTemplate:
        // Like adding a subtopic: not below a locked topic.
        state.enabled = !IsTaskLocked(m_pTree ? m_pTree->GetCurrentTask() : nullptr);
        return true;
    case cmd::SaveAllToTemplate:
    case cmd::SaveSelectedToTemplate:
        state.enabled = bool(m_parts.chooseTemplatePath);
        return true;
    case cmd::AutosaveSettings:
        state.enabled = bool(m_parts.autosave);
        return true;
    case cmd::Options:
        state.enabled = bool(m_parts.options);
        return true;
    case cmd::DocProperties:
        state.enabled = bool(m_parts.documentProperties);
        return true;
    case cmd::ExportToWord:
    case cmd::ExportToExcel:
    case cmd::ExportToMindManager:
        state.checked = false;
        state.enabled = CountTasks() != 0;
        return true;
    default:
        return false;
    }
}
