// Reading a task of the program into either MindManager adapter's property record: the fields both
// records share, under the same names. A field whose read fails keeps what it held.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/TopicLock.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <string>

// A field's text as a record keeps it (a record may keep a digest in its place: see SetText there).
inline void SetText(std::u16string& to, const bn::com::CComBSTR& value)
{
    to.assign(value.view());
}
inline void SetText(bn::com::CComBSTR& to, bn::com::CComBSTR&& value)
{
    to = std::move(value);
}
inline void SetText(std::u16string& to, std::u16string value)
{
    to = std::move(value);
}

template <class Record> void LoadTaskFields(Record& r, ITask* task)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    CComBSTR value;
    if (SUCCEEDED(task->get_Resources(&value))) SetText(r.resources, value);
    value.Empty();
    if (SUCCEEDED(task->get_Categories(&value))) SetText(r.categories, value);
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        value.Empty();
        if (SUCCEEDED(note->get_Notes(&value))) SetText(r.notes, std::move(value));
        value.Empty();
        if (SUCCEEDED(note->GetVectorGraphicsData(&value))) SetText(r.vectorData, value);
    }
    value.Empty();
    if (SUCCEEDED(task->get_Name(&value))) SetText(r.name, value);
    task->get_IsTabletTask(&r.isTablet);
    if (r.isTablet == VARIANT_TRUE) {
        value.Empty();
        if (SUCCEEDED(task->get_TabletData(&value))) SetText(r.tabletData, value);
    }
    if (note) {
        value.Empty();
        if (SUCCEEDED(note->get_TabletDataNotes(&value))) SetText(r.noteInk, value);
    }
    BNPriority priority{};
    if (SUCCEEDED(task->get_Priority(&priority))) r.priority = static_cast<LONG>(priority);
    task->get_StartDate(&r.start);
    task->get_EndDate(&r.end);
    task->get_Duration(&r.duration);
    BNDurationUnit unit{};
    if (SUCCEEDED(task->get_DurationUnit(&unit))) r.durationUnit = static_cast<LONG>(unit);
    task->get_PercentComplete(&r.percentComplete);
    task->get_PenWidth(&r.penWidth);
    CComBSTR link, linkName, linkArgs;
    if (SUCCEEDED(task->GetHyperlink(&link, &linkName, &linkArgs))) {
        SetText(r.hyperlink, link), SetText(r.hyperlinkName, linkName), SetText(r.hyperlinkArgs, linkArgs);
        r.hasHyperlink = link.view().empty() ? VARIANT_FALSE : VARIANT_TRUE;
    }
    CComBSTR face;
    unsigned char alpha = 255;
    // S_FALSE: the task has no font of its own (its level's font), and its colours are the defaults.
    if (task->GetFontConverted(&face, &r.fontHeight, &r.backColor, &r.foreColor, &r.bold, &r.italic, &r.underline,
                               &alpha) == S_OK) {
        SetText(r.fontName, face);
        r.alpha = alpha;
    }
    CComPtr<ITaskAttributes> named;
    if (SUCCEEDED(task->get_Attributes(&named))) r.attributes = LoadTaskAttributes(named);
    r.lock = LoadTaskLock(task);
}
