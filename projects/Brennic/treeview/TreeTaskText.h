// Short reads of a topic's properties for the tree, through the topic's own interface.
#pragma once
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/ModelBool.h"
#include "platform/com/ComBstr.h"

inline bn::com::CComBSTR TaskName(CTask* task)
{
    bn::com::CComBSTR name;
    task->get_Name(&name);
    return name;
}

inline bn::com::CComBSTR TaskTabletData(CTask* task)
{
    bn::com::CComBSTR data;
    task->get_TabletData(&data);
    return data;
}

inline bn::com::CComBSTR TaskHyperlink(CTask* task)
{
    bn::com::CComBSTR link;
    task->GetHyperlink(&link, nullptr, nullptr);
    return link;
}

// The caption is handwriting.
inline bool IsInkCaption(CTask* task)
{
    VARIANT_BOOL tablet = 0;
    task->get_IsTabletTask(&tablet);
    return IsTrue(tablet);
}

inline LONG PercentOf(CTask* task)
{
    LONG percent = -1;
    task->get_PercentComplete(&percent);
    return percent;
}

inline LONG PriorityOf(CTask* task)
{
    BNPriority priority = prNone;
    task->get_Priority(&priority);
    return LONG(priority);
}

// The note has rich text (asked where it is kept: a long note is not copied at each paint).
inline bool NoteHasText(CTask* task)
{
    const CTaskNote* note = task->InternalNoteIfAny();
    return note && note->InternalHasNotes();
}

// The note has ink or drawing objects.
inline bool NoteHasInk(CTask* task)
{
    const CTaskNote* note = task->InternalNoteIfAny();
    return note && !note->IsEmpty();
}
