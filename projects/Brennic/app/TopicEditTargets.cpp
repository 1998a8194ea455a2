#include "Brennic/app/TopicEditTargets.h"

#include "platform/richtext/RichTextControl.h"

#include <QApplication>
#include <QPlainTextEdit>

using bn::richtext::EditorCommand;

bool TopicEditTargets::IsCaptionEditVisible()
{
    QPlainTextEdit* box = m_captionBox ? m_captionBox() : nullptr;
    return box && box->isVisible();
}

void TopicEditTargets::CaptionEdit(Action action)
{
    QPlainTextEdit* box = m_captionBox ? m_captionBox() : nullptr;
    if (!box || !box->isVisible()) return;
    switch (action) {
    case Action::Cut:
        box->cut();
        break;
    case Action::Copy:
        box->copy();
        break;
    case Action::Paste:
        box->paste();
        break;
    case Action::Undo:
        box->undo();
        break;
    }
}

bool TopicEditTargets::NotesEditorHasFocus()
{
    QWidget* editor = m_notesEditor ? m_notesEditor() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    return editor && focus && (focus == editor || editor->isAncestorOf(focus));
}

void TopicEditTargets::NotesEditor(Action action)
{
    auto* editor = qobject_cast<bn::richtext::RichTextControl*>(m_notesEditor ? m_notesEditor() : nullptr);
    if (!editor) return;
    switch (action) {
    case Action::Cut:
        editor->runCommand(EditorCommand::Cut);
        break;
    case Action::Copy:
        editor->runCommand(EditorCommand::Copy);
        break;
    case Action::Paste:
        editor->runCommand(EditorCommand::Paste);
        break;
    case Action::Undo:
        editor->runCommand(EditorCommand::Undo);
        break;
    }
}
