// What the model asks of the topic-properties dispatcher of the panes: showing a topic, the plain
// text of the notes editor, and a changed lock. The panes implement it and install it with
// ModelHook<ITaskInfoDispatcher>; without panes nothing is shown and the plain text is empty.
#pragma once
#include "Brennic/core/ModelHook.h"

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

protected:
    ~ITaskInfoDispatcher() = default;
};

template <> ITaskInfoDispatcher& ModelHook<ITaskInfoDispatcher>::Default();
