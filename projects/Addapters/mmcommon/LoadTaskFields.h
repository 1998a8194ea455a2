// Reading a task of the program into either MindManager adapter's property record: the fields both
// records share, under the same names. A field whose read fails keeps what it held.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <string>

template <class Record> void LoadTaskFields(Record& r, ITask* task)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    const auto text = [](const CComBSTR& value) { return std::u16string(value.view()); };
    CComBSTR value;
    if (SUCCEEDED(task->get_Resources(&value))) r.resources = text(value);
    value.Empty();
    if (SUCCEEDED(task->get_Categories(&value))) r.categories = text(value);
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        value.Empty();
        if (SUCCEEDED(note->get_Notes(&value))) r.notes = text(value);
        value.Empty();
        if (SUCCEEDED(note->GetVectorGraphicsData(&value))) r.vectorData = text(value);
    }
    value.Empty();
    if (SUCCEEDED(task->get_Name(&value))) r.name = text(value);
    task->get_IsTabletTask(&r.isTablet);
    if (r.isTablet == VARIANT_TRUE) {
        value.Empty();
        if (SUCCEEDED(task->get_TabletData(&value))) r.tabletData = text(value);
    }
    if (note) {
        value.Empty();
        if (SUCCEEDED(note->get_TabletDataNotes(&value))) r.noteInk = text(value);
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
        r.hyperlink = text(link), r.hyperlinkName = text(linkName), r.hyperlinkArgs = text(linkArgs);
        r.hasHyperlink = r.hyperlink.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    }
    CComBSTR face;
    unsigned char alpha = 255;
    // S_FALSE: the task has no font of its own (its level's font), and its colours are the defaults.
    if (task->GetFontConverted(&face, &r.fontHeight, &r.backColor, &r.foreColor, &r.bold, &r.italic, &r.underline,
                               &alpha) == S_OK) {
        r.fontName = text(face);
        r.alpha = alpha;
    }
    CComPtr<ITaskAttributes> named;
    if (SUCCEEDED(task->get_Attributes(&named))) r.attributes = LoadTaskAttributes(named);
}
