// One topic's properties as a MindManager adapter carries them between a task of the program and a
// MindManager topic: filled from either side, written into either side. These four members are the
// one place where a whole topic is read and written in each direction.
//
// What MindManager has no field for travels as custom attributes of the adapter's group: the note's
// drawing ("VectorData") and ink ("InkNotes"), the task's named attributes as pairs, its lock
// (TopicLock.h), and, as the version's `Traits` say, the pen width and the link's display name, and
// (with fonts not travelling as MindManager's own, SyncFont off) the font and colours. The caption
// ink is in the topic's XML text: read here; written here by version 5 (Traits::EditInkText), by the
// ink update command in version 6. A value the version does not send in the present mode is not read
// back over the task.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/LoadTaskFields.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicLock.h"
#include "common/IntToBstr.h"
#include "common/TextToULong.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <optional>
#include <string>
#include <vector>

class TempAttachmentCopies;

namespace mmrecord
{

inline std::u16string Number(LONG value)
{
    bn::com::CComBSTR text;
    IntToBstr(text, value);
    return std::u16string(text.view());
}

// A text of the record for a setter, the record's copy let go first: a long text is then not held
// three times (the record's, the call's and the task's) while the task takes it.
inline bn::com::CComBSTR Take(std::u16string& text)
{
    bn::com::CComBSTR taken(text);
    std::u16string().swap(text);
    return taken;
}

// A text the record keeps as it was read, handed on without a copy (a note of many megabytes is
// then held once, not twice, while the task takes it); empty rather than null, as above.
inline bn::com::CComBSTR Take(bn::com::CComBSTR& text)
{
    if (!text) return bn::com::CComBSTR(std::u16string_view());
    return std::move(text);
}

// The leading number of a stored text, as TextToULong reads it.
inline LONG NumberOf(const std::u16string& text)
{
    LONG value = 0;
    TextToULong(reinterpret_cast<const OLECHAR*>(text.c_str()), &value);
    return value;
}

} // namespace mmrecord

// The values the topic's group holds, read one by one; nothing for a missing name or group.
inline GetTopicAttribute HeldAttributes(IMmCustomAttributes* custom)
{
    return [custom](std::u16string_view name) -> std::optional<std::u16string> {
        bn::com::CComBSTR found;
        if (!custom || custom->GetAttributeValue(bn::com::CComBSTR(name), &found) != S_OK) return std::nullopt;
        return std::u16string(found.view());
    };
}

// Writes the task's named attributes, its link's display name and its lock into the topic's group.
template <class Topic>
void WriteTaskAttributes(Topic* topic, BSTR group, const AttributePairs& attributes, std::u16string_view hyperlinkName,
                         const TopicLock& lock)
{
    bn::com::CComPtr<IMmCustomAttributes> custom;
    if (!topic || FAILED(topic->get_CustomAttributes(group, &custom)) || !custom) return;
    const auto set = [&](std::u16string_view name, std::u16string_view value) {
        custom->SetAttributeValue(bn::com::CComBSTR(name), bn::com::CComBSTR(value));
    };
    WriteAttributePairs(attributes, set);
    set(kHyperlinkName, hyperlinkName);
    const GetTopicAttribute held = HeldAttributes(custom);
    WriteTopicLock(lock, set, &held);
}

template <class Traits> struct BNTaskPropertiesT {
    using Topic = typename Traits::Topic;

    LONG index = -1; // among the siblings from 0; -1 keeps the task's position
    std::u16string fontName;
    LONG fontHeight = 0;
    LONG backColor = 0xFFFFFF;
    LONG foreColor = 0;
    LONG penWidth = 2;
    bool attachmentsAsFiles = false;
    bool xmlChanged = false; // the topic's XML text was edited and written back
    BYTE alpha = 255;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strikeOut = VARIANT_FALSE;
    VARIANT_BOOL hasHyperlink = VARIANT_FALSE;
    std::u16string hyperlink, hyperlinkName, hyperlinkArgs;
    VARIANT_BOOL isTablet = VARIANT_FALSE;
    std::u16string tabletData, noteInk;
    bn::com::CComBSTR groupName;
    std::u16string name, resources, categories;
    bn::com::CComBSTR notes; // as read: a long note is handed on, not copied
    LONG priority = 0;
    DATE start = 0, end = 0;
    double duration = 0;
    LONG durationUnit = 1;
    LONG percentComplete = -1; // 0 to 100, -1 for none
    std::u16string vectorData;
    bn::com::CComPtr<IMmAttachments> topicAttachments; // versions with attachments
    AttributePairs attributes;
    TopicLock lock;
    // What a topic read did not bring, because the version does not send it in the present mode or
    // the topic does not carry it: the task keeps its own when the record is written into it.
    bool keepPenWidth = false, keepHyperlinkName = false, keepAttributes = false, keepLock = false;

    // Where copies of attachments go when they travel as files, and the names of those that could
    // not be copied (both optional).
    TempAttachmentCopies* copies = nullptr;
    std::vector<std::u16string>* leftOut = nullptr;

    void LoadFromBrennic(BSTR group, ITask* task);
    // The same into a fresh record of a kind derived from this one (one that takes long texts as
    // digests, say).
    template <class Fresh> static void LoadFresh(Fresh& record, BSTR group, ITask* task);
    // `knownIndex`: the topic's position among its siblings from 0 when the caller knows it; -2
    // makes the record look it up through the parent.
    void LoadFromMindManager(BSTR group, Topic* topic, LONG knownIndex = -2);
    // The record's texts move into the task: it holds none of them afterwards.
    HRESULT SaveToBrennic(ITask* task);
    HRESULT SaveToMindManager(Topic* topic);

    // Whether the pen width and the link's display name travel as custom attributes now.
    static bool SendsPenAndLinkName() { return Traits::penAndLinkNameAlways || !ReadSyncFont(); }
};

template <class Traits> void BNTaskPropertiesT<Traits>::LoadFromBrennic(BSTR group, ITask* task)
{
    hasHyperlink = VARIANT_FALSE;
    hyperlink.clear(), hyperlinkName.clear(), hyperlinkArgs.clear();
    tabletData.clear(), noteInk.clear();
    LoadFresh(*this, group, task);
}

template <class Traits>
template <class Fresh>
void BNTaskPropertiesT<Traits>::LoadFresh(Fresh& record, BSTR group, ITask* task)
{
    record.groupName = bn::com::CComBSTR(bn::com::bstrView(group));
    record.durationUnit = 1;
    if (!task) return;
    LoadTaskFields(record, task);
    if constexpr (Traits::strikeOut) task->get_StrikeOut(&record.strikeOut);
}

template <class Traits>
void BNTaskPropertiesT<Traits>::LoadFromMindManager(BSTR group, Topic* topic, LONG knownIndex)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    const auto text = [](const CComBSTR& t) { return std::u16string(t.view()); };
    TempAttachmentCopies* const keepCopies = copies;
    std::vector<std::u16string>* const keepLeftOut = leftOut;
    *this = BNTaskPropertiesT{};
    copies = keepCopies, leftOut = keepLeftOut;
    groupName = CComBSTR(bn::com::bstrView(group));
    if (!topic) return;

    CComBSTR value;
    if (SUCCEEDED(topic->get_Text(&value))) name = text(value);
    CComPtr<IMmTask> info;
    if (FAILED(topic->get_Task(&info))) info = nullptr;
    CComPtr<IMmNotes> topicNotes;
    if (FAILED(topic->get_Notes(&topicNotes))) topicNotes = nullptr;

    if (IsInkAvailable()) {
        CComBSTR xml;
        if (SUCCEEDED(topic->get_Xml(&xml))) {
            TopicInk ink;
            ReadInkXml(xml.view(), Traits::noteInkInXml && SyncTabletTopicNotes() == VARIANT_TRUE, ink);
            if (ink.isTablet) {
                isTablet = VARIANT_TRUE;
                tabletData = ink.tabletData;
            }
            noteInk = ink.noteInk;
        }
    }

    index = -1;
    if (knownIndex >= -1) {
        index = knownIndex;
    } else if (const CComPtr<Topic> parent = mmobj::ParentOf(topic)) {
        const std::u16string guid = mmobj::TopicGuid(topic);
        const CComPtr<IMmTopics> siblings = mmobj::SubTopicsOf(parent.p);
        const LONG count = mmobj::CountOf(siblings);
        for (LONG position = 1; position <= count; ++position) {
            if (mmobj::TopicGuid(mmobj::TopicAt<Topic>(siblings, position).p) == guid) {
                index = position - 1;
                break;
            }
        }
    }

    if constexpr (Traits::attachments) topic->get_Attachments(&topicAttachments);

    VARIANT_BOOL has = VARIANT_FALSE;
    CComPtr<IMmHyperlink> link;
    if (SUCCEEDED(topic->get_HasHyperlink(&has)) && has == VARIANT_TRUE && SUCCEEDED(topic->get_Hyperlink(&link)) &&
        link) {
        // The address is read as it stands: reading never changes the user's map.
        CComBSTR address, arguments;
        if (SUCCEEDED(link->get_Address(&address))) hyperlink = text(address);
        if (SUCCEEDED(link->get_Arguments(&arguments))) hyperlinkArgs = text(arguments);
        hasHyperlink = hyperlink.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    }

    if (topicNotes) {
        value.Empty();
        if (SUCCEEDED(topicNotes->get_Rtf(&value))) notes = std::move(value);
    }

    if (info) {
        info->get_Priority(&priority);
        info->get_StartDate(&start);
        info->get_DueDate(&end);
        value.Empty();
        if (SUCCEEDED(info->get_Resources(&value))) resources = text(value);
        value.Empty();
        if (SUCCEEDED(info->get_Categories(&value))) categories = text(value);
        LONG hours = 0, code = 1;
        info->get_DurationHours(&hours);
        info->get_DurationUnit(&code);
        const BrennicDuration d = FromMindManagerDuration(hours, code);
        duration = d.days;
        durationUnit = d.unit;
        LONG complete = -1;
        if (SUCCEEDED(info->get_Complete(&complete))) percentComplete = complete < 0 ? -1 : complete;
    }

    CComPtr<IMmColor> fill;
    if (SUCCEEDED(topic->get_FillColor(&fill))) {
        if (const auto color = mmobj::ReadColor(fill)) {
            alpha = static_cast<BYTE>(color->alpha);
            backColor = color->colorref;
        }
    }
    if (isTablet == VARIANT_TRUE && alpha == 0) backColor = 0xFFFFFF;

    const bool syncFont = ReadSyncFont();
    if (syncFont) {
        CComPtr<IMmFont> font;
        if (SUCCEEDED(topic->get_Font(&font)) && font) {
            font->get_Bold(&bold);
            font->get_Italic(&italic);
            font->get_Underline(&underline);
            if constexpr (Traits::strikeOut) font->get_StrikeOut(&strikeOut);
            CComBSTR face;
            if (SUCCEEDED(font->get_Name(&face))) fontName = text(face);
            double size = 0;
            if (SUCCEEDED(font->get_Size(&size))) fontHeight = static_cast<LONG>(size);
        }
        CComPtr<IMmColor> textColor;
        if (SUCCEEDED(topic->get_TextColor(&textColor))) {
            if (const auto color = mmobj::ReadColor(textColor)) foreColor = color->colorref;
        }
    }

    const bool sendsPenAndLinkName = Traits::penAndLinkNameAlways || !syncFont;
    keepPenWidth = keepHyperlinkName = keepAttributes = keepLock = true;
    CComPtr<IMmCustomAttributes> custom;
    if (FAILED(topic->get_CustomAttributes(groupName, &custom)) || !custom) return;
    const GetTopicAttribute get = HeldAttributes(custom);
    using mmrecord::NumberOf;
    if (const auto found = get(u"VectorData")) vectorData = *found;
    if (noteInk.empty()) {
        if (const auto found = get(u"InkNotes")) noteInk = *found;
    }
    if (sendsPenAndLinkName) {
        if (const auto found = get(u"PenWidth")) {
            penWidth = NumberOf(*found);
            if (penWidth == 0) penWidth = 2;
            keepPenWidth = false;
        }
        if (const auto found = get(kHyperlinkName)) {
            hyperlinkName = *found;
            keepHyperlinkName = false;
        }
    }
    if (get(kCountOfAttributes)) {
        attributes = ReadAttributePairs(get);
        keepAttributes = false;
    }
    if (std::optional<TopicLock> found = ReadTopicLock(get)) {
        lock = std::move(*found);
        keepLock = false;
    }
    if (!Traits::fontsAsAttributes || syncFont) return;
    if (const auto found = get(u"FontName")) fontName = *found;
    if (const auto found = get(u"BackColor")) backColor = NumberOf(*found);
    if (const auto found = get(u"ForeColor")) foreColor = NumberOf(*found);
    if (const auto found = get(u"FontHeight")) fontHeight = NumberOf(*found);
    if (const auto found = get(u"FontAlpha")) alpha = static_cast<BYTE>(NumberOf(*found) & 0xFF);
    if (const auto found = get(u"Bold")) bold = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
    if (const auto found = get(u"Italic")) italic = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
    if (const auto found = get(u"Underline")) underline = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
}

template <class Traits> HRESULT BNTaskPropertiesT<Traits>::SaveToBrennic(ITask* task)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    if (!task) return E_POINTER;
    // What MindManager brings is in step already: the task's modify mask keeps only the changes the
    // program has not reported yet, so nothing reports this write back to MindManager.
    UINT unreported = 0;
    if (FAILED(task->get_ModifyMask(&unreported))) unreported = 0;
    task->SaveChanges(ChangeTopic);
    if constexpr (Traits::attachments) {
        if (attachmentsAsFiles)
            CopyTopicAttachmentsToTask(topicAttachments, task, copies, leftOut);
        else
            CopyTopicAttachmentRecords(topicAttachments, task);
    }
    using mmrecord::Take;
    task->put_Name(Take(name));
    task->put_Priority(static_cast<BNPriority>(priority));
    task->put_Resources(Take(resources));
    task->put_Categories(Take(categories));
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        note->put_Notes(Take(notes));
        note->SetVectorGraphicsData(Take(vectorData));
    }
    task->put_StartDate(start);
    task->put_EndDate(end);
    task->put_Duration(duration);
    task->put_DurationUnit(static_cast<BNDurationUnit>(durationUnit));
    task->put_PercentComplete(percentComplete);
    if (!keepPenWidth) task->put_PenWidth(penWidth);
    CComBSTR linkName = Take(hyperlinkName);
    if (keepHyperlinkName) {
        CComBSTR link, arguments;
        linkName.Empty();
        task->GetHyperlink(&link, &linkName, &arguments);
    }
    if (hasHyperlink != VARIANT_TRUE) hyperlink.clear();
    task->SetHyperlink(Take(hyperlink), linkName, Take(hyperlinkArgs));
    task->SetFontConverted(CComBSTR(fontName), fontHeight, backColor, foreColor, bold, italic, underline, alpha);
    if constexpr (Traits::strikeOut) task->put_StrikeOut(strikeOut);
    if (IsInkAvailable()) {
        task->put_IsTabletTask(isTablet);
        if (isTablet == VARIANT_TRUE) task->put_TabletData(Take(tabletData));
    }
    if (note) note->put_TabletDataNotes(Take(noteInk));
    LONG current = -1;
    if (index != -1 && SUCCEEDED(task->get_Index(&current)) && current != index) task->put_Index(index);
    CComPtr<ITaskAttributes> named;
    if (!keepAttributes && SUCCEEDED(task->get_Attributes(&named)) && named) SaveTaskAttributes(named, attributes);
    if (!keepLock) SaveTaskLock(task, lock);
    task->put_ModifyMask(unreported);
    return S_OK;
}

template <class Traits> HRESULT BNTaskPropertiesT<Traits>::SaveToMindManager(Topic* topic)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    using mmrecord::Number;
    if (!topic) return E_POINTER;
    CComPtr<IMmTask> info;
    if (FAILED(topic->get_Task(&info))) info = nullptr;
    topic->put_Text(CComBSTR(name));
    CComPtr<IMmNotes> topicNotes;
    if (SUCCEEDED(topic->get_Notes(&topicNotes)) && topicNotes) {
        const CComBSTR none(std::u16string_view{});
        topicNotes->put_Rtf(!notes ? BSTR(none) : BSTR(notes));
    }

    mmobj::WriteHyperlink(topic, hasHyperlink == VARIANT_TRUE, hyperlink, hyperlinkArgs);

    if (info) {
        info->put_Priority(priority);
        info->put_StartDate(start);
        info->put_DueDate(end);
        info->put_Resources(CComBSTR(resources));
        info->put_Categories(CComBSTR(categories));
    }

    CComPtr<IMmCustomAttributes> custom;
    if (FAILED(topic->get_CustomAttributes(groupName, &custom))) custom = nullptr;
    const auto set = [&](std::u16string_view key, std::u16string_view value) {
        if (custom) custom->SetAttributeValue(CComBSTR(key), CComBSTR(value));
    };
    set(u"InkNotes", noteInk);
    xmlChanged = false;
    Traits::EditInkText(topic, *this);

    if (info) {
        const MindManagerDuration d = ToMindManagerDuration(duration, durationUnit);
        info->put_DurationHours(d.hours);
        info->put_DurationUnit(d.unitCode);
        info->put_Complete(percentComplete);
    }
    set(u"VectorData", vectorData);
    WriteAttributePairs(attributes, set);
    const GetTopicAttribute held = HeldAttributes(custom);
    WriteTopicLock(lock, set, &held);

    const bool syncFont = ReadSyncFont();
    if (Traits::penAndLinkNameAlways || !syncFont) {
        set(u"PenWidth", Number(penWidth));
        set(kHyperlinkName, hyperlinkName);
    }
    if (syncFont) {
        // Only a task's own font and colours travel: a task in its level's font leaves MindManager's.
        if (fontName.empty()) return S_OK;
        mmobj::WriteFillColor(topic, alpha, backColor);
        mmobj::WriteTextColor(topic, 255, foreColor);
        CComPtr<IMmFont> font;
        if (SUCCEEDED(topic->get_Font(&font)) && font) {
            font->put_Name(CComBSTR(fontName));
            font->put_Bold(bold);
            font->put_Italic(italic);
            if constexpr (Traits::strikeOut) font->put_StrikeOut(strikeOut);
            font->put_Underline(underline);
            font->put_Size(fontHeight);
        }
        return S_OK;
    }
    if constexpr (Traits::fontsAsAttributes) {
        set(u"FontName", fontName);
        set(u"FontHeight", Number(fontHeight));
        set(u"FontAlpha", Number(alpha));
        set(u"ForeColor", Number(foreColor));
        set(u"BackColor", Number(backColor));
        set(u"Bold", Number(bold));
        set(u"Italic", Number(italic));
        set(u"Underline", Number(underline));
    }
    return S_OK;
}
