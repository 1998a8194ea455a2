// The values of a topic that a MindManager adapter compares between a task and its topic to find an
// edit one side made that the other never took: one MindManager made while its events could not
// reach the adapter (it was writing, its events were off), or one the program made while the adapter
// filled the task from its topic. They are those that come back from either side as they went.
#pragma once
#include "Addapters/mmcommon/MmObjects.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <string>

struct SyncedValues {
    // The fields, as bits.
    enum Field : unsigned {
        Name = 1,
        Notes = 2,
        Priority = 4,
        Complete = 8,
        Start = 16,
        End = 32,
        Resources = 64,
        Categories = 128,
        All = 255,
    };

    std::u16string name, notes, resources, categories;
    LONG priority = 0, complete = -1;
    DATE start = 0, end = 0;
    bool inkCaption = false; // the caption is ink: its text is not compared
    unsigned known = 0;      // the fields read: one that could not be read is not compared

    template <class Topic> static SyncedValues OfTopic(Topic* topic)
    {
        using bn::com::CComBSTR;
        using bn::com::CComPtr;
        SyncedValues v;
        if (!topic) return v;
        CComBSTR text;
        const auto read = [&v](HRESULT hr, Field field) {
            if (SUCCEEDED(hr)) v.known |= field;
        };
        if (SUCCEEDED(topic->get_Text(&text))) {
            v.name.assign(text.view());
            v.known |= Name;
        }
        CComPtr<IMmNotes> notes;
        if (SUCCEEDED(topic->get_Notes(&notes)) && notes) {
            text.Empty();
            if (SUCCEEDED(notes->get_Rtf(&text))) {
                v.notes.assign(text.view());
                v.known |= Notes;
            }
        }
        CComPtr<IMmTask> info;
        if (SUCCEEDED(topic->get_Task(&info)) && info) {
            read(info->get_Priority(&v.priority), Priority);
            read(info->get_StartDate(&v.start), Start);
            read(info->get_DueDate(&v.end), End);
            LONG complete = -1;
            read(info->get_Complete(&complete), Complete);
            v.complete = complete < 0 ? -1 : complete;
            text.Empty();
            if (SUCCEEDED(info->get_Resources(&text))) {
                v.resources.assign(text.view());
                v.known |= Resources;
            }
            text.Empty();
            if (SUCCEEDED(info->get_Categories(&text))) {
                v.categories.assign(text.view());
                v.known |= Categories;
            }
        }
        return v;
    }

    static SyncedValues OfTask(ITask* task)
    {
        using bn::com::CComBSTR;
        using bn::com::CComPtr;
        SyncedValues v;
        if (!task) return v;
        CComBSTR text;
        if (SUCCEEDED(task->get_Name(&text))) v.name.assign(text.view());
        CComPtr<ITaskNote> note;
        if (SUCCEEDED(task->get_Note(&note)) && note) {
            text.Empty();
            if (SUCCEEDED(note->get_Notes(&text))) v.notes.assign(text.view());
        }
        BNPriority priority{};
        if (SUCCEEDED(task->get_Priority(&priority))) v.priority = static_cast<LONG>(priority);
        task->get_PercentComplete(&v.complete);
        task->get_StartDate(&v.start);
        task->get_EndDate(&v.end);
        text.Empty();
        if (SUCCEEDED(task->get_Resources(&text))) v.resources.assign(text.view());
        text.Empty();
        if (SUCCEEDED(task->get_Categories(&text))) v.categories.assign(text.view());
        VARIANT_BOOL ink = VARIANT_FALSE;
        v.inkCaption = SUCCEEDED(task->get_IsTabletTask(&ink)) && ink == VARIANT_TRUE;
        v.known = All; // the program's own values
        return v;
    }

    // The fields in which the two differ.
    unsigned Differing(const SyncedValues& other) const
    {
        unsigned fields = 0;
        if (name != other.name && !inkCaption && !other.inkCaption) fields |= Name;
        if (notes != other.notes) fields |= Notes;
        if (priority != other.priority) fields |= Priority;
        if (complete != other.complete) fields |= Complete;
        if (start != other.start) fields |= Start;
        if (end != other.end) fields |= End;
        if (resources != other.resources) fields |= Resources;
        if (categories != other.categories) fields |= Categories;
        return fields & known & other.known;
    }

    // The fields a write of the task's modify mask `mask` sends to the topic.
    static unsigned OfMask(UINT mask)
    {
        unsigned fields = 0;
        if (mask & BNUpdateCaption) fields |= Name;
        if (mask & BNUpdateRTF) fields |= Notes;
        if (mask & BNUpdateTask) fields |= Priority | Complete | Start | End | Resources | Categories;
        return fields;
    }
    // The modify mask that sends `fields`.
    static UINT MaskOf(unsigned fields)
    {
        UINT mask = 0;
        if (fields & Name) mask |= BNUpdateCaption;
        if (fields & Notes) mask |= BNUpdateRTF;
        if (fields & (All & ~(Name | Notes))) mask |= BNUpdateTask;
        return mask;
    }

    // Puts `fields` of these values into the task, each through its setter.
    void PutInto(ITask* task, unsigned fields) const
    {
        using bn::com::CComBSTR;
        if (!task) return;
        if (fields & Name) task->put_Name(CComBSTR(name));
        if (fields & Notes) {
            bn::com::CComPtr<ITaskNote> note;
            if (SUCCEEDED(task->get_Note(&note)) && note) note->put_Notes(CComBSTR(notes));
        }
        if (fields & Priority) task->put_Priority(static_cast<BNPriority>(priority));
        if (fields & Complete) task->put_PercentComplete(complete);
        if (fields & Start) task->put_StartDate(start);
        if (fields & End) task->put_EndDate(end);
        if (fields & Resources) task->put_Resources(CComBSTR(resources));
        if (fields & Categories) task->put_Categories(CComBSTR(categories));
    }
};
