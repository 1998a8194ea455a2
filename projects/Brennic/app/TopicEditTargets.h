// The edit boxes that the Edit commands serve before the topics: the topic tree's caption edit box
// and the notes pane's rich-text editor. Both are looked up at each use, since either may come
// and go with its window.
#pragma once
#include "Brennic/treeview/CTopicCommands.h"

#include <functional>

class QPlainTextEdit;
class QWidget;

class TopicEditTargets final : public ITopicEditTargets
{
  public:
    using CaptionBox = std::function<QPlainTextEdit*()>;
    using NotesEditorWindow = std::function<QWidget*()>;
    // Either may answer null (no such box now).
    TopicEditTargets(CaptionBox captionBox, NotesEditorWindow notesEditor)
        : m_captionBox(std::move(captionBox)), m_notesEditor(std::move(notesEditor))
    {
    }

    bool IsCaptionEditVisible() override;
    void CaptionEdit(Action action) override;
    // The keyboard focus is in the notes editor's window.
    bool NotesEditorHasFocus() override;
    // Runs the editor's own cut, copy, paste or undo command.
    void NotesEditor(Action action) override;

  private:
    CaptionBox m_captionBox;
    NotesEditorWindow m_notesEditor;
};
