// What the model and the topic tree ask of the topic-properties dispatcher of the panes: showing a
// topic, the plain text and the ink of the notes editor, a changed lock, the commit of pane edits.
// The panes implement it and install it with ModelHook<ITaskInfoDispatcher>; without panes nothing
// is shown and the texts are empty.
#pragma once
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/core/ModelHook.h"

#include <memory>
#include <string>

class CTask;

class ITaskInfoDispatcher {
public:
    // Shows `task` (or nothing, for null) in the properties and notes panes. `flag` is 1 for a newly
    // added topic and for the plain-text query, else 0.
    virtual void SetTask(CTask* task, int flag) = 0;
    // The plain text of the notes editor: the notes of the topic last given to SetTask.
    virtual std::u16string GetPlainNotes() = 0;
    // The lock of `task` changed: the tree rebuilds its rows and the panes follow the lock.
    virtual void OnTaskLockChanged(CTask* task, bool locked) = 0;
    // Brings the text page or the ink page of the notes pane to the front.
    virtual void ShowTextNotes() = 0;
    virtual void ShowInkNotes() = 0;
    // Writes the notes pane's text and colour into the shown topic's note and announces the topic's
    // update; nothing without a shown topic.
    virtual void SaveTask() = 0;
    // The notes pane's ink as TabletData text into `data` when the user edited the shown note's ink
    // there; false (and `data` untouched) when no topic is shown or its ink was not edited.
    virtual bool GetNotesTabletData(std::u16string* data) = 0;
    // Renders the note ink of `task`, as the notes pane holds it, through the pane's ink control with
    // the note's pen and fill colours and the topic's transparency; null without an ink control.
    virtual std::unique_ptr<IInkBitmap> RenderNotesInk(CTask* task) = 0;
    // The topic whose values the panes hold, which their edits belong to; null when the panes do
    // not say (the tree then takes its current topic).
    virtual CTask* ShownTask() { return nullptr; }
    // Values typed into the properties pane whose box still has the focus are handed on as edits,
    // so that a commit writes them too.
    virtual void ReportTypedValues() {}

    // Find in the panes (the tree's search): looks for `pattern` in the notes editor's text and
    // selects it there; selects `length` characters from `start` of the resources or the categories
    // box of the properties pane.
    virtual bool FindInNotes(const std::u16string& /*pattern*/, bool /*matchCase*/, bool /*wholeWord*/)
    {
        return false;
    }
    virtual void SelectInResources(LONG /*start*/, LONG /*length*/) {}
    virtual void SelectInCategories(LONG /*start*/, LONG /*length*/) {}

protected:
    ~ITaskInfoDispatcher() = default;
};

// Open while the panes' edits are written into the shown topic (the tree's SaveCurrentTask): a
// change the model reports for that topic meanwhile must not show it again, since the panes hold
// what is being written and showing the model would put back what it held before.
class PaneCommit {
public:
    PaneCommit() { ++s_depth; }
    ~PaneCommit() { --s_depth; }
    PaneCommit(const PaneCommit&) = delete;
    PaneCommit& operator=(const PaneCommit&) = delete;
    static bool Active() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

template <> ITaskInfoDispatcher& ModelHook<ITaskInfoDispatcher>::Default();
