// The lock questions the whole program asks about a topic. A lock covers the topic that carries it
// and every topic below it, so a topic counts as locked when it or an ancestor carries the flag.
#pragma once
#include "typelib/Brennic.h"

class CTask;

// True when `task` or one of its ancestors carries the lock flag; false for null.
bool IsTaskLocked(const CTask* task);
// The same walk: at the nearest locked topic (the topic itself or an ancestor) stores that lock's
// notes-locked flag in `notesLocked` and answers true; false, with `notesLocked` untouched, when
// none is locked or `task` is null.
bool GetNotesLock(const CTask* task, bool& notesLocked);
// True when `task` or any topic of its subtree carries the lock flag (a delete would take a locked
// topic with it); asked through ITask, so any topic implementation answers. False for null.
bool IsSubtreeLocked(ITask* task);
