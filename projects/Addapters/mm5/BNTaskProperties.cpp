/*
 * Copies one task's properties between a Brennic ITask and a MindManager topic, in both
 * directions, with the BNTaskProperties members as the shared state. Loading from MindManager
 * first resets every member. It then reads text, ink, sibling position, hyperlink, notes and task
 * fields from the topic. Font and colours come from the topic itself or from the text custom
 * attributes of the group named by groupName, depending on ReadSyncFont. The two Save methods
 * write the same members back. Numbers that MindManager has no native place for travel as decimal
 * text through Number and NumberOf.
 */
#include "Addapters/mm5/BNTaskProperties.h"

#include "Addapters/mm5/InkText.h"
#include "Addapters/mmcommon/LoadTaskFields.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "common/IntToBstr.h"
#include "common/TextToULong.h"

#include <optional>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Copies the BSTR's characters into an owned string, so the result outlives the CComBSTR it came
// from.
std::u16string Text(const CComBSTR& text)
{
    return std::u16string(text.view());
}

// Decimal text of a value, in the form that NumberOf reads back when a custom attribute is loaded.
std::u16string Number(LONG value)
{
    CComBSTR text;
    IntToBstr(text, value);
    return Text(text);
}

// The leading number of a stored text, as TextToULong reads it.
LONG NumberOf(const std::u16string& text)
{
    // If TextToULong does not write the value, 0 is returned.
    LONG value = 0;
    TextToULong(reinterpret_cast<const OLECHAR*>(text.c_str()), &value);
    return value;
}

} // namespace

// Unlike LoadFromMindManager, this does not reset the whole object. It clears only the hyperlink
// and ink fields and sets durationUnit to 1, then fills the rest through LoadTaskFields. A null
// task leaves just those values and groupName.
void BNTaskProperties::LoadFromBrennic(BSTR group, ITask* task)
{
    hasHyperlink = VARIANT_FALSE;
    hyperlink.clear(), hyperlinkName.clear(), hyperlinkArgs.clear();
    tabletData.clear(), noteInk.clear();
    groupName = CComBSTR(bn::com::bstrView(group));
    durationUnit = 1;
    if (!task) return;
    LoadTaskFields(*this, task);
}

void BNTaskProperties::LoadFromMindManager(BSTR group, IMm5Topic* topic, LONG knownIndex)
{
    *this = BNTaskProperties{};
    groupName = CComBSTR(bn::com::bstrView(group));
    if (!topic) return;

    CComPtr<IMmTask> info;
    // A failed call nulls the pointer, so the later `if (info)` and `if (topicNotes)` blocks are
    // skipped.
    if (FAILED(topic->get_Task(&info))) info = nullptr;
    CComBSTR text;
    if (SUCCEEDED(topic->get_Text(&text))) name = Text(text);
    CComPtr<IMmNotes> topicNotes;
    if (FAILED(topic->get_Notes(&topicNotes))) topicNotes = nullptr;

    if (IsInkAvailable()) {
        CComBSTR xml;
        if (SUCCEEDED(topic->get_Xml(&xml))) {
            TopicInk ink;
            // tabletData is copied only for a tablet topic, but noteInk is taken from the XML
            // either way.
            ReadInkXml(xml.view(), SyncTabletTopicNotes() == VARIANT_TRUE, ink);
            if (ink.isTablet) {
                isTablet = VARIANT_TRUE;
                tabletData = ink.tabletData;
            }
            noteInk = ink.noteInk;
        }
    }

    // A knownIndex of -1 or more is used as given. Anything lower makes the code search the
    // parent's subtopics for this topic's GUID. Positions are 1-based and index is 0-based, so the
    // third sibling gives 2. With no parent, or no match, index stays -1.
    index = -1;
    if (knownIndex >= -1) {
        index = knownIndex;
    } else if (const CComPtr<IMm5Topic> parent = mmobj::ParentOf(topic)) {
        const std::u16string guid = mmobj::TopicGuid(topic);
        const CComPtr<IMmTopics> siblings = mmobj::SubTopicsOf(parent.p);
        const LONG count = mmobj::CountOf(siblings);
        for (LONG position = 1; position <= count; ++position) {
            if (mmobj::TopicGuid(mmobj::TopicAt<IMm5Topic>(siblings, position).p) == guid) {
                index = position - 1;
                break;
            }
        }
    }

    VARIANT_BOOL has = VARIANT_FALSE;
    CComPtr<IMmHyperlink> link;
    // Only the address and arguments come from the link; hyperlinkName is read later from the
    // custom attributes.
    if (SUCCEEDED(topic->get_HasHyperlink(&has)) && has == VARIANT_TRUE && SUCCEEDED(topic->get_Hyperlink(&link)) &&
        link) {
        // The address is read as it stands: reading never changes the user's map.
        CComBSTR address, arguments;
        if (SUCCEEDED(link->get_Address(&address))) hyperlink = Text(address);
        if (SUCCEEDED(link->get_Arguments(&arguments))) hyperlinkArgs = Text(arguments);
        hasHyperlink = VARIANT_TRUE;
    }

    if (topicNotes) {
        text.Empty();
        if (SUCCEEDED(topicNotes->get_Rtf(&text))) notes = Text(text);
    }

    if (info) {
        info->get_Priority(&priority);
        info->get_StartDate(&start);
        info->get_DueDate(&end);
        text.Empty();
        if (SUCCEEDED(info->get_Resources(&text))) resources = Text(text);
        text.Empty();
        if (SUCCEEDED(info->get_Categories(&text))) categories = Text(text);
        // code defaults to 1 if get_DurationUnit fails. The hours and code are turned into Brennic
        // days and unit by FromMindManagerDuration. A negative completion is clamped, so -5
        // becomes 0.
        LONG hours = 0, code = 1;
        info->get_DurationHours(&hours);
        info->get_DurationUnit(&code);
        const BrennicDuration d = FromMindManagerDuration(hours, code);
        duration = d.days;
        durationUnit = d.unit;
        LONG complete = 0;
        if (SUCCEEDED(info->get_Complete(&complete))) percentComplete = complete < 0 ? 0 : complete;
    }

    const bool syncFont = ReadSyncFont();
    if (syncFont) {
        CComPtr<IMmFont> font;
        if (SUCCEEDED(topic->get_Font(&font)) && font) {
            font->get_Bold(&bold);
            font->get_Italic(&italic);
            font->get_Underline(&underline);
            CComBSTR face;
            if (SUCCEEDED(font->get_Name(&face))) fontName = Text(face);
            double size = 0;
            // The point size is truncated, so 10.5 gives 10.
            if (SUCCEEDED(font->get_Size(&size))) fontHeight = static_cast<LONG>(size);
        }
        CComPtr<IMmColor> fill, textColor;
        if (SUCCEEDED(topic->get_FillColor(&fill))) {
            // ReadColor may yield nothing, in which case the defaults set by the reset stand.
            if (const auto color = mmobj::ReadColor(fill)) {
                alpha = static_cast<BYTE>(color->alpha);
                backColor = color->colorref;
            }
        }
        if (SUCCEEDED(topic->get_TextColor(&textColor))) {
            if (const auto color = mmobj::ReadColor(textColor)) foreColor = color->colorref;
        }
    }

    CComPtr<IMmCustomAttributes> custom;
    // Without the group's custom attributes, the load ends here.
    if (FAILED(topic->get_CustomAttributes(groupName, &custom)) || !custom) return;
    const auto get = [&](std::u16string_view key) -> std::optional<std::u16string> {
        CComBSTR value;
        // Any result other than exactly S_OK counts as absent, so the member keeps its value.
        if (custom->GetAttributeValue(CComBSTR(key), &value) != S_OK) return std::nullopt;
        return std::u16string(value.view());
    };
    if (const auto value = get(kHyperlinkName)) hyperlinkName = *value;
    if (const auto value = get(u"VectorData")) vectorData = *value;
    // The stored InkNotes is used only when the topic XML gave no note ink.
    if (noteInk.empty()) {
        if (const auto value = get(u"InkNotes")) noteInk = *value;
    }
    if (const auto value = get(u"PenWidth")) penWidth = NumberOf(*value);
    // A missing pen width, or one that reads as 0, falls back to 2.
    if (penWidth == 0) penWidth = 2;
    attributes = ReadAttributePairs(get);
    // When fonts sync, these fields already came from the topic, so the stored copies are ignored.
    if (syncFont) return;
    if (const auto value = get(u"FontName")) fontName = *value;
    if (const auto value = get(u"BackColor")) backColor = NumberOf(*value);
    if (const auto value = get(u"ForeColor")) foreColor = NumberOf(*value);
    if (const auto value = get(u"FontHeight")) fontHeight = NumberOf(*value);
    // The masks keep only the bits that fit the narrower type: the low byte for alpha, so 300
    // gives 44, and the low 16 bits for each VARIANT_BOOL.
    if (const auto value = get(u"FontAlpha")) alpha = static_cast<BYTE>(NumberOf(*value) & 0xFF);
    if (const auto value = get(u"Bold")) bold = static_cast<VARIANT_BOOL>(NumberOf(*value) & 0xFFFF);
    if (const auto value = get(u"Italic")) italic = static_cast<VARIANT_BOOL>(NumberOf(*value) & 0xFFFF);
    if (const auto value = get(u"Underline")) underline = static_cast<VARIANT_BOOL>(NumberOf(*value) & 0xFFFF);
}

// The result of each put is ignored, so S_OK is returned whenever task is non-null. The hyperlink
// address is sent empty unless hasHyperlink is VARIANT_TRUE.
HRESULT BNTaskProperties::SaveToBrennic(ITask* task)
{
    if (!task) return E_POINTER;
    task->SaveChanges(ChangeTopic);
    task->put_Name(CComBSTR(name));
    task->put_Priority(static_cast<BNPriority>(priority));
    task->put_Resources(CComBSTR(resources));
    task->put_Categories(CComBSTR(categories));
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        note->put_Notes(CComBSTR(notes));
        note->SetVectorGraphicsData(CComBSTR(vectorData));
    }
    task->put_StartDate(start);
    task->put_EndDate(end);
    task->put_Duration(duration);
    task->put_DurationUnit(static_cast<BNDurationUnit>(durationUnit));
    task->put_PercentComplete(percentComplete);
    task->put_PenWidth(penWidth);
    task->SetHyperlink(CComBSTR(hasHyperlink == VARIANT_TRUE ? hyperlink : std::u16string()), CComBSTR(hyperlinkName),
                       CComBSTR(hyperlinkArgs));
    task->SetFontConverted(CComBSTR(fontName), fontHeight, backColor, foreColor, bold, italic, underline, alpha);
    // Tablet state is written only when ink is available, but note ink below goes to any note that
    // exists.
    if (IsInkAvailable()) {
        task->put_IsTabletTask(isTablet);
        if (isTablet == VARIANT_TRUE) task->put_TabletData(CComBSTR(tabletData));
    }
    if (note) note->put_TabletDataNotes(CComBSTR(noteInk));
    LONG current = -1;
    // The index is written only when it is known and differs from the task's current one.
    if (index != -1 && SUCCEEDED(task->get_Index(&current)) && current != index) task->put_Index(index);
    CComPtr<ITaskAttributes> named;
    if (SUCCEEDED(task->get_Attributes(&named)) && named) {
        // All attributes are erased first, so pairs removed from attributes do not survive the
        // save.
        named->ErraseAllAttributes();
        for (const AttributePair& pair : attributes)
            named->SetAttribute(CComBSTR(pair.name), CComBSTR(pair.value));
    }
    return S_OK;
}

HRESULT BNTaskProperties::SaveToMindManager(IMm5Topic* topic)
{
    if (!topic) return E_POINTER;
    CComPtr<IMmTask> info;
    // A null info skips both task-field blocks below.
    if (FAILED(topic->get_Task(&info))) info = nullptr;
    topic->put_Text(CComBSTR(name));
    CComPtr<IMmNotes> topicNotes;
    if (SUCCEEDED(topic->get_Notes(&topicNotes)) && topicNotes) topicNotes->put_Rtf(CComBSTR(notes));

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
    std::u16string sketch = noteInk;
    if (SyncTabletTopicNotes() == VARIANT_FALSE) sketch.clear();

    if (IsInkAvailable()) {
        CComBSTR xml;
        if (SUCCEEDED(topic->get_Xml(&xml))) {
            // A tablet topic has its text emptied and ink written into its XML. Any other topic
            // has its ink removed. The XML is put back only when the edit reported a change.
            xmlChanged = false;
            std::u16string edited;
            if (isTablet == VARIANT_TRUE) {
                topic->put_Text(CComBSTR(u""));
                edited = WriteInk(xml.view(), tabletData, sketch, xmlChanged);
            } else {
                edited = RemoveInk(xml.view(), xmlChanged);
            }
            if (xmlChanged) topic->put_Xml(CComBSTR(edited));
        }
    }

    if (info) {
        // Converts the Brennic days and unit back to MindManager hours and unit code, the reverse
        // of the load.
        const MindManagerDuration d = ToMindManagerDuration(duration, durationUnit);
        info->put_DurationHours(d.hours);
        info->put_DurationUnit(d.unitCode);
        info->put_Complete(percentComplete);
    }
    set(u"VectorData", vectorData);
    WriteAttributePairs(attributes, set);

    // With font sync, the font and colours go onto the topic only when fontName is non-empty. The
    // text colour is written with alpha 255. The method then returns before pen width, hyperlink
    // name and font are stored as attributes.
    if (ReadSyncFont()) {
        // Only a task's own font and colours travel: a task in its level's font leaves MindManager's.
        if (!fontName.empty()) {
            mmobj::WriteFillColor(topic, alpha, backColor);
            mmobj::WriteTextColor(topic, 255, foreColor);
            CComPtr<IMmFont> font;
            if (SUCCEEDED(topic->get_Font(&font)) && font) {
                font->put_Name(CComBSTR(fontName));
                font->put_Bold(bold);
                font->put_Italic(italic);
                font->put_Underline(underline);
                font->put_Size(fontHeight);
            }
        }
        return S_OK;
    }
    set(u"PenWidth", Number(penWidth));
    set(kHyperlinkName, hyperlinkName);
    set(u"FontName", fontName);
    set(u"FontHeight", Number(fontHeight));
    set(u"FontAlpha", Number(alpha));
    set(u"ForeColor", Number(foreColor));
    set(u"BackColor", Number(backColor));
    set(u"Bold", Number(bold));
    set(u"Italic", Number(italic));
    set(u"Underline", Number(underline));
    return S_OK;
}
