// The one way the topic model reports to the rest of the program. The main view implements it and
// attaches it to the task tree; every call is made synchronously from inside the change.
#pragma once
#include "platform/com/Types.h"

class CTask;

// What a setter of a topic or of its note changed (the code of OnTaskChange).
enum TaskChangeCode : LONG {
    TaskChangePriority = 1,
    TaskChangeStartDate = 2,
    TaskChangeEndDate = 3,
    TaskChangeDuration = 4,
    TaskChangeDurationUnit = 5,
    TaskChangePercentComplete = 6,
    TaskChangeNotesRtfColor = 7,
    TaskChangeName = 8,
    TaskChangeResources = 9,
    TaskChangeCategories = 16,
    TaskChangeTabletData = 64,
    TaskChangeInkColors = 128,  // fore or back colour of an ink caption
    TaskChangeTabletDataNotes = 256,
    TaskChangeRefresh = 512,
    TaskChangeNotes = 1024,  // the note's rich text
};

class ITaskEvents {
public:
    virtual void OnTaskAdd(CTask* task) = 0;
    virtual void OnTasksRefresh() = 0;
    virtual void OnTaskDelete(CTask* task) = 0;
    virtual void OnTaskDeletAll() = 0;
    virtual void OnTaskMove(CTask* task) = 0;
    virtual void OnTaskChange(CTask* task, TaskChangeCode code) = 0;
    virtual void OnRedraw() = 0;
    virtual void OnApplyLevelStyle(CTask* task) = 0;
    virtual void OnFireTaskDelete(CTask* task) = 0;
    virtual void OnFireTaskNew(CTask* task) = 0;
    virtual void OnFireTaskMove(CTask* task) = 0;
    virtual void OnFireTaskUpdate(CTask* task) = 0;
    virtual CTask* GetCurrentTask() = 0;
    virtual void OnShowTask(CTask* task) = 0;

protected:
    ~ITaskEvents() = default;
};
