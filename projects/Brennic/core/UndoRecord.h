// One step of the task tree's undo list. Every topic is held with a reference, so a step never
// reaches a topic that was freed after it was recorded.
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

class CTask;

struct UndoRecord {
    // The topic the step is about.
    bn::com::CComPtr<CTask> liveTopic;
    // A detached copy: blank for AddTopic and MoveTopic, the fields for ChangeTopic, the whole
    // subtree for DeleteTopic. It has ID -1 and is in no id map until an undo brings it back.
    bn::com::CComPtr<CTask> snapshot;
    // The topic the view selects after the step is undone; may be null.
    bn::com::CComPtr<CTask> topicToShow;
    BNAction action = ChangeTopic;
    // The live topic's position among its siblings when recorded (MoveTopic, DeleteTopic); else 0.
    LONG index = 0;
    // The live topic's parent when recorded (MoveTopic, DeleteTopic); null at the root level.
    bn::com::CComPtr<CTask> parent;
    // Records of one command that acts on several topics share a group number and are undone as
    // one step; 0: a step of its own.
    unsigned group = 0;
};
