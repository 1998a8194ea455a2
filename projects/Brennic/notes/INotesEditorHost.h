// What the notes editor reports to, and asks of, the topic-properties dispatcher that shows a topic
// in the panes. The notes pane hands the dispatcher to its editor (CRTFEditControl::SetHost).
#pragma once

class INotesEditorHost {
public:
    // The user edited the notes of the shown topic (the first edit begins the topic's edit).
    virtual void ChangeNotes() = 0;
    // Writes the editor's notes into the shown topic now.
    virtual void SaveTask() = 0;
    // True when the notes of the tree's current topic are locked (by its lock or an ancestor's).
    virtual bool GetNotesLock() = 0;

protected:
    ~INotesEditorHost() = default;
};
