// CTreeExtendedCtrl: the keyboard. Moving the current topic, extending the selection with Shift, the
// Ctrl shortcuts, expanding and collapsing, and the keys that add, delete, check or start editing.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CTaskList.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"

#include <algorithm>

// Tests the key against each handler in turn, so one press can reach more than one step: Space or
// Return asks for a new topic even with no current topic, and any key without Ctrl refreshes the
// font controls once rows exist.
void CTreeExtendedCtrl::OnKeyDown(UINT key)
{
    // Read once before any handler runs, so later steps see the state from before the press, not
    // what an earlier step changed.
    const bool editorOpen = IsEditorOpen();
    const bool ctrl = KeyDown(TreeKey::Control);
    const bool shift = KeyDown(TreeKey::Shift);
    const bool editBoxVisible = m_pWindow && m_pWindow->IsCaptionEditVisible();
    ITreeHost& host = Host();
    CTask* current = m_pCurrentTask;

    if (key == TreeKey::F8 && current && !editorOpen) host.OnCheck();
    if ((key == TreeKey::Space || key == TreeKey::Return) && !editorOpen) host.SendCommand(ITreeHost::AddTopicCommand);
    if (key == TreeKey::Prior && !ctrl && m_pCurrentTask) SelectPageUp();
    if (key == TreeKey::Next && !ctrl && m_pCurrentTask) SelectPageDown();
    if (key == TreeKey::Home && !ctrl && !m_rows.empty()) SelectRow(0, false);
    if (key == TreeKey::End && !ctrl && !m_rows.empty()) SelectRow(m_rows.size() - 1, false);
    if (!ctrl && !m_rows.empty()) host.UpdateFontControls();

    // Home, End, Page Up and Page Down may have moved the current topic, so it is read again.
    current = m_pCurrentTask;
    if (ctrl && current) {
        switch (key) {
        case TreeKey::LetterA + ('B' - 'A'):
            host.OnFontBold();
            return;
        case TreeKey::LetterA + ('I' - 'A'):
            host.OnFontItalic();
            return;
        case TreeKey::LetterA + ('U' - 'A'):
            host.OnFontUnderline();
            return;
        // Walks up the parents to the top-level ancestor of the current topic.
        case TreeKey::Home: {
            CTask* top = current;
            while (CTask* parent = top->InternalGetParentTask())
                top = parent;
            SelectTask(top, false);
            host.UpdateFontControls();
            break;
        }
        // Goes to the last child. A collapsed parent is expanded and the rows rebuilt first:
        // SelectTask finds a task through its row, and a hidden child has none, so the selection
        // would not move.
        case TreeKey::Down:
            if (current->InternalHasSubtasks()) {
                if (current->IsCollapsed()) {
                    current->put_IsExpanded(VARIANT_TRUE);
                    RefreshTree();
                }
                CTaskList* children = current->InternalGetSubtasks();
                SelectTask(children->At(children->Count() - 1), false);
            }
            break;
        // A top-level topic has no parent, and the key then does nothing.
        case TreeKey::Up:
            if (CTask* parent = current->InternalGetParentTask()) {
                SelectTask(parent, false);
                host.UpdateFontControls();
            }
            break;
        // Ctrl+Page Up and Ctrl+Page Down cycle through the siblings and wrap at either end.
        case TreeKey::Prior:
            SelectPreviousSibling();
            host.UpdateFontControls();
            break;
        case TreeKey::Next:
            SelectNextSibling();
            host.UpdateFontControls();
            break;
        default:
            break;
        }
    }

    current = m_pCurrentTask;
    // Acts with or without Ctrl, on whichever topic is current after the steps above.
    if ((key == TreeKey::Right || key == TreeKey::Left) && current && current->InternalHasSubtasks()) {
        // Selected descendants keep their flags but lose their rows.
        current->put_IsExpanded(key == TreeKey::Right ? VARIANT_TRUE : VARIANT_FALSE);
        RefreshTree();
    }
    // Uses the edit box state read before the press.
    if (key == TreeKey::F2 && m_pCurrentTask && !editBoxVisible) BeginEditCaption();
    // Only arms the flag. OnChar opens the editor and types the character that this key produces.
    if (TreeKey::IsDigitOrLetter(key) && m_pCurrentTask && !(m_pWindow && m_pWindow->IsCaptionEditVisible()))
        m_bTypingStartsEdit = true;
    if (key == TreeKey::Delete) {
        // Never while an editor is open: the key belongs to the caption being edited.
        if (!IsEditorOpen()) host.OnDeleteTopic();
        return;
    }
    // With no current topic, either arrow key starts on the first row.
    if ((key == TreeKey::Up || key == TreeKey::Down) && !m_pCurrentTask && !m_rows.empty()) {
        SelectRow(0, false);
        host.UpdateFontControls();
        return;
    }
    // With Shift held, SelectRow keeps the existing selection. A target row outside the list ends
    // the handler with nothing changed.
    if ((key == TreeKey::Up || key == TreeKey::Down) && !ctrl && m_pCurrentTask) {
        const LONG i = RowOf(m_pCurrentTask);
        const LONG j = key == TreeKey::Up ? i - 1 : i + 1;
        if (i < 0 || j < 0 || size_t(j) >= m_rows.size()) return;
        // For example, with rows 2, 3 and 4 selected and row 4 current, Shift+Up lands on row 3,
        // which is already selected, so row 4 leaves the selection. std::erase removes every copy
        // of its index.
        if (shift && m_rows[size_t(j)]->IsSelected()) {
            // The selection shrinks: the row left behind leaves it.
            std::erase(m_selectedRows, i);
            m_rows[size_t(i)]->SetSelected(false);
        }
        SelectRow(size_t(j), false);
        host.UpdateFontControls();
    }
}

// The flag is cleared before editing starts, so only the first character after the arming key
// opens the editor. If no edit box appears, the text is dropped.
void CTreeExtendedCtrl::OnChar(std::u16string_view text)
{
    if (!m_bTypingStartsEdit) return;
    m_bTypingStartsEdit = false;
    BeginEditCaption();
    if (m_pWindow && m_pWindow->IsCaptionEditVisible()) m_pWindow->TypeIntoCaptionEdit(text);
}

void CTreeExtendedCtrl::OnTabKey(bool forward)
{
    Host().SendCommand(forward ? ITreeHost::NextPaneCommand : ITreeHost::PreviousPaneCommand);
}

// Steps up, subtracting the height of each row it leaves, until the client height is used up or
// row 0 is reached. For example, with a 100-pixel client, 30-pixel rows and the current topic on
// row 10, r goes 70, 40, 10, -20 and the selection lands on row 6. With no window, r is 0 and the
// current row is selected again.
void CTreeExtendedCtrl::SelectPageUp()
{
    LONG i = RowOf(m_pCurrentTask);
    if (i < 0) return;
    LONG r = m_pWindow ? m_pWindow->ClientHeight() : 0;
    while (i > 0 && r > 0) {
        const tagRECT& rect = m_rows[size_t(i)]->GetLayout().rowRect;
        r -= rect.bottom - rect.top;
        --i;
    }
    SelectRow(size_t(i), false);
}

// Mirrors SelectPageUp downward and stops at the last row.
void CTreeExtendedCtrl::SelectPageDown()
{
    LONG i = RowOf(m_pCurrentTask);
    if (i < 0) return;
    LONG r = m_pWindow ? m_pWindow->ClientHeight() : 0;
    while (size_t(i) + 1 < m_rows.size() && r >= 1) {
        const tagRECT& rect = m_rows[size_t(i)]->GetLayout().rowRect;
        r -= rect.bottom - rect.top;
        ++i;
    }
    SelectRow(size_t(i), false);
}

// Selects among the parent list's children, so the sibling shares the current topic's visible
// parent. The first sibling wraps to the last.
void CTreeExtendedCtrl::SelectPreviousSibling()
{
    if (!m_pCurrentTask) return;
    CTaskList* list = m_pCurrentTask->InternalGetParentList();
    const LONG index = m_pCurrentTask->InternalGetIndex();
    if (!list || index < 0) return;
    SelectTask(list->At(index == 0 ? list->Count() - 1 : index - 1), false);
}

// The last sibling wraps to the first.
void CTreeExtendedCtrl::SelectNextSibling()
{
    if (!m_pCurrentTask) return;
    CTaskList* list = m_pCurrentTask->InternalGetParentList();
    const LONG index = m_pCurrentTask->InternalGetIndex();
    if (!list || index < 0) return;
    SelectTask(list->At(index + 1 >= list->Count() ? 0 : index + 1), false);
}
