// CTopicCommands: Find (the find dialog, then the tree's search from the top) and Find next.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/panes/CFindDialog.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"

// The dialog starts from the tree's current search text and its kept options. A cancelled dialog
// returns with neither searched nor changed.
void CTopicCommands::OnFind()
{
    const CTreeExtendedCtrl::FindOptions& kept = m_tree.GetFindOptions();
    CFindDialog::Options options;
    options.text = QString::fromStdU16String(m_tree.FindText());
    options.matchCase = kept.matchCase;
    options.matchWholeWord = kept.wholeWord;
    options.lookInCaptions = kept.captions;
    options.lookInResources = kept.resources;
    options.lookInCategories = kept.categories;
    options.lookInNotes = kept.notes;
    if (!RunFindDialog(m_tree.Window(), options)) return;
    // Nowhere to look: nothing to do.
    if (!options.lookInCaptions && !options.lookInResources && !options.lookInCategories && !options.lookInNotes)
        return;
    // The dialog's answers are copied field by field into the tree's own option type before
    // searching.
    CTreeExtendedCtrl::FindOptions chosen;
    chosen.matchCase = options.matchCase;
    chosen.wholeWord = options.matchWholeWord;
    chosen.captions = options.lookInCaptions;
    chosen.resources = options.lookInResources;
    chosen.categories = options.lookInCategories;
    chosen.notes = options.lookInNotes;
    m_tree.Find(options.text.toStdU16String(), chosen);
}

void CTopicCommands::OnFindNext()
{
    // Repeats the search with the text and options the tree already holds.
    m_tree.FindNext();
}

bool CTopicCommands::OnFindCommand(unsigned id)
{
    switch (id) {
    case cmd::Find: OnFind(); return true;
    case cmd::FindNext: OnFindNext(); return true;
    default: return false;
    }
}

bool CTopicCommands::OnUpdateFindCommand(unsigned id, bn::ui::CommandState& state)
{
    switch (id) {
    case cmd::Find: {
        CTaskTree* tree = m_tree.GetTaskTree();
        // Find is enabled only when a tree exists and its root list holds at least one topic.
        state.enabled = tree && tree->GetRootList()->Count() > 0;
        return true;
    }
    // Find next needs search text from an earlier Find; empty text disables it.
    case cmd::FindNext: state.enabled = !m_tree.FindText().empty(); return true;
    default: return false;
    }
}
