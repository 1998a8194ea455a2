/*
 * Carries one topic's properties between a program task and a MindManager 6 topic. LoadFromBrennic
 * then SaveToMindManager moves a task into a topic. LoadFromMindManager then SaveToBrennic moves a
 * topic into a task. Each save writes whatever the last load left in the record's fields. Custom
 * attributes under the record's group name carry what a topic has no field of its own for: note
 * ink, vector data, pen width, link name and the named attribute pairs.
 */
#include "Addapters/mm6/BNTaskProperties.h"

#include "Addapters/mm6/Mm6Objects.h"
#include "Addapters/mm6/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/LoadTaskFields.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "common/TextToULong.h"

#include <cmath>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Copies a BSTR's text into an owned string.
std::u16string Text(const CComBSTR& text)
{
    return std::u16string(text.view());
}

} // namespace

// Writes the named attribute pairs and then the link name as custom attributes of the group.
// Nothing is written without a topic, or when the group's attributes cannot be had.
void WriteTaskAttributes(IMm6Topic* topic, BSTR group, const AttributePairs& attributes,
                         std::u16string_view hyperlinkName)
{
    CComPtr<IMmCustomAttributes> custom;
    if (!topic || FAILED(topic->get_CustomAttributes(group, &custom)) || !custom) return;
    const auto set = [&](std::u16string_view name, std::u16string_view value) {
        custom->SetAttributeValue(CComBSTR(name), CComBSTR(value));
    };
    WriteAttributePairs(attributes, set);
    set(kHyperlinkName, hyperlinkName);
}

void BNTaskProperties::LoadFromBrennic(BSTR group, ITask* task)
{
    // The link and ink fields are cleared before the task is read, so a null task leaves no link
    // or ink from an earlier load in the record.
    hasHyperlink = VARIANT_FALSE;
    hyperlink.clear(), hyperlinkName.clear(), hyperlinkArgs.clear();
    tabletData.clear(), noteInk.clear();
    groupName = CComBSTR(bn::com::bstrView(group));
    if (!task) return;
    LoadTaskFields(*this, task);
    task->get_StrikeOut(&strikeOut);
}

void BNTaskProperties::LoadFromMindManager(BSTR group, IMm6Topic* topic, LONG knownIndex)
{
    // The record is reset whole, but the attachment copy store and the left-out list belong to the
    // caller and are kept across the reset.
    TempAttachmentCopies* const keepCopies = copies;
    std::vector<std::u16string>* const keepLeftOut = leftOut;
    *this = BNTaskProperties{};
    copies = keepCopies, leftOut = keepLeftOut;
    groupName = CComBSTR(bn::com::bstrView(group));
    if (!topic) return;

    CComBSTR text;
    if (SUCCEEDED(topic->get_Text(&text))) name = Text(text);
    CComPtr<IMmTask> info;
    if (FAILED(topic->get_Task(&info))) info = nullptr;
    CComPtr<IMmNotes> topicNotes;
    if (FAILED(topic->get_Notes(&topicNotes))) topicNotes = nullptr;

    // The ink caption is read from the topic's XML only when ink support is present. The note ink
    // comes from the InkNotes custom attribute below.
    if (IsInkAvailable()) {
        CComBSTR xml;
        if (SUCCEEDED(topic->get_Xml(&xml))) {
            TopicInk ink;
            ReadInkXml(xml.view(), false, ink);
            if (ink.isTablet) {
                isTablet = VARIANT_TRUE;
                tabletData = ink.tabletData;
            }
        }
    }

    // A knownIndex of -1 or more is taken as it is. Anything below -1 asks for a search of the
    // parent's subtopics by GUID, where the 1-based position becomes a 0-based index (the third
    // subtopic gives 2). A topic without a parent, or one not found, keeps -1.
    index = -1;
    if (knownIndex >= -1) {
        index = knownIndex;
    } else if (const CComPtr<IMm6Topic> parent = mm6::ParentOf(topic)) {
        const std::u16string guid = mm6::TopicGuid(topic);
        const CComPtr<IMmTopics> siblings = mm6::SubTopicsOf(parent);
        const LONG count = mm6::CountOf(siblings);
        for (LONG position = 1; position <= count; ++position) {
            if (mm6::TopicGuid(mm6::TopicAt(siblings, position)) == guid) {
                index = position - 1;
                break;
            }
        }
    }

    // The attachments are held for SaveToBrennic, which copies them into the task.
    topic->get_Attachments(&topicAttachments);

    VARIANT_BOOL has = VARIANT_FALSE;
    CComPtr<IMmHyperlink> link;
    if (SUCCEEDED(topic->get_HasHyperlink(&has)) && has == VARIANT_TRUE && SUCCEEDED(topic->get_Hyperlink(&link)) &&
        link) {
        // The address is read as it stands: reading never changes the user's map.
        CComBSTR address, arguments;
        if (SUCCEEDED(link->get_Address(&address))) hyperlink = Text(address);
        if (SUCCEEDED(link->get_Arguments(&arguments))) hyperlinkArgs = Text(arguments);
        // A link whose address reads empty counts as no link.
        hasHyperlink = hyperlink.empty() ? VARIANT_FALSE : VARIANT_TRUE;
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
        // These defaults hold when a getter fails: 0 hours and unit code 1.
        LONG hours = 0, code = 1;
        info->get_DurationHours(&hours);
        info->get_DurationUnit(&code);
        // Hours are scaled by 0.125, so 16 hours gives a duration of 2.0. Unit code 1 maps to 0,
        // code 3 maps to 2, and every other code maps to 1. A negative completion reads as 0.
        duration = hours * 0.125;
        durationUnit = code == 1 ? 0 : code == 3 ? 2 : 1;
        LONG complete = 0;
        if (SUCCEEDED(info->get_Complete(&complete))) percentComplete = complete < 0 ? 0 : complete;
    }

    CComPtr<IMmColor> fill;
    if (SUCCEEDED(topic->get_FillColor(&fill))) {
        if (const auto color = mm6::ReadColor(fill)) {
            alpha = static_cast<BYTE>(color->alpha);
            backColor = color->colorref;
        }
    }
    if (isTablet == VARIANT_TRUE && alpha == 0) backColor = 0xFFFFFF;

    // Font and text colour are read only with the font switch on. Otherwise those fields keep
    // their reset values.
    if (ReadSyncFont()) {
        CComPtr<IMmFont> font;
        if (SUCCEEDED(topic->get_Font(&font)) && font) {
            font->get_Bold(&bold);
            font->get_Italic(&italic);
            font->get_Underline(&underline);
            font->get_StrikeOut(&strikeOut);
            CComBSTR face;
            if (SUCCEEDED(font->get_Name(&face))) fontName = Text(face);
            double size = 0;
            if (SUCCEEDED(font->get_Size(&size))) fontHeight = static_cast<LONG>(size);
        }
        CComPtr<IMmColor> textColor;
        if (SUCCEEDED(topic->get_TextColor(&textColor))) {
            if (const auto color = mm6::ReadColor(textColor)) foreColor = color->colorref;
        }
    }

    CComPtr<IMmCustomAttributes> custom;
    if (SUCCEEDED(topic->get_CustomAttributes(groupName, &custom)) && custom) {
        const auto get = [&](std::u16string_view key) -> std::optional<std::u16string> {
            CComBSTR value;
            // Only S_OK counts as present. S_FALSE or a failure gives nullopt, so the caller's
            // default applies.
            if (custom->GetAttributeValue(CComBSTR(key), &value) != S_OK) return std::nullopt;
            return std::u16string(value.view());
        };
        vectorData = get(u"VectorData").value_or(u"");
        if (noteInk.empty()) noteInk = get(u"InkNotes").value_or(u"");
        if (const auto width = get(u"PenWidth")) {
            LONG value = 0;
            TextToULong(reinterpret_cast<const OLECHAR*>(width->c_str()), &value);
            penWidth = value;
        } else {
            penWidth = 0;
        }
        hyperlinkName = get(kHyperlinkName).value_or(u"");
        attributes = ReadAttributePairs(get);
    } else {
        penWidth = 0;
    }
    // A pen width of 0 falls back to 2. It is 0 when the attribute is missing, the group cannot be
    // read, or 0 is stored.
    if (penWidth == 0) penWidth = 2;
}

HRESULT BNTaskProperties::SaveToBrennic(ITask* task)
{
    if (!task) return E_POINTER;
    task->SaveChanges(ChangeTopic);
    // Attachments go into the task either as files, through the caller's copy store and left-out
    // list, or as records of the topic's attachments, as attachmentsAsFiles says.
    if (attachmentsAsFiles)
        CopyTopicAttachmentsToTask(topicAttachments, task, copies, leftOut);
    else
        CopyTopicAttachmentRecords(topicAttachments, task);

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
    // The address is sent only when hasHyperlink is set; otherwise an empty address goes. The name
    // and arguments go as they are either way.
    task->SetHyperlink(CComBSTR(hasHyperlink == VARIANT_TRUE ? hyperlink : std::u16string()), CComBSTR(hyperlinkName),
                       CComBSTR(hyperlinkArgs));
    task->SetFontConverted(CComBSTR(fontName), fontHeight, backColor, foreColor, bold, italic, underline, alpha);
    task->put_StrikeOut(strikeOut);
    task->put_Name(CComBSTR(name));
    // The ink caption flag goes only with ink support, and tablet data is put only for an ink
    // caption.
    if (IsInkAvailable()) {
        task->put_IsTabletTask(isTablet);
        if (isTablet == VARIANT_TRUE) task->put_TabletData(CComBSTR(tabletData));
    }
    if (note) note->put_TabletDataNotes(CComBSTR(noteInk));
    LONG current = -1;
    // The index is put only when it is known (not -1), the task's own index can be read, and the
    // two differ, so an unchanged position causes no write.
    if (index != -1 && SUCCEEDED(task->get_Index(&current)) && current != index) task->put_Index(index);
    CComPtr<ITaskAttributes> named;
    if (SUCCEEDED(task->get_Attributes(&named)) && named) {
        // Named attributes are set one by one. Attributes the task holds that the record lacks are
        // left in place.
        for (const AttributePair& pair : attributes)
            named->SetAttribute(CComBSTR(pair.name), CComBSTR(pair.value));
    }
    return S_OK;
}

HRESULT BNTaskProperties::SaveToMindManager(IMm6Topic* topic)
{
    // Task information is written only when the topic yields its IMmTask.
    if (!topic) return E_POINTER;
    CComPtr<IMmTask> info;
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
        // Duration and unit are converted back into MindManager's hours and unit code.
        const MindManagerDuration d = ToMindManagerDuration(duration, durationUnit);
        info->put_DurationHours(d.hours);
        info->put_DurationUnit(d.unitCode);
        info->put_Complete(percentComplete);
    }
    CComPtr<IMmCustomAttributes> custom;
    if (SUCCEEDED(topic->get_CustomAttributes(groupName, &custom)) && custom) {
        custom->SetAttributeValue(CComBSTR(u"InkNotes"), CComBSTR(noteInk));
        custom->SetAttributeValue(CComBSTR(u"VectorData"), CComBSTR(vectorData));
        // Pen width is stored as decimal text, the form LoadFromMindManager parses back.
        custom->SetAttributeValue(CComBSTR(u"PenWidth"), CComBSTR(std::to_string(penWidth)));
    }
    // The named attribute pairs and the link name go through the shared writer, under the same
    // group.
    WriteTaskAttributes(topic, groupName, attributes, hyperlinkName);

    if (ReadSyncFont()) {
        mm6::WriteFillColor(topic, alpha, backColor);
        mm6::WriteTextColor(topic, 255, foreColor);
        CComPtr<IMmFont> font;
        // Fill and text colours are written whenever the font switch is on. The font properties
        // are set only when the record also has a font name.
        if (!fontName.empty() && SUCCEEDED(topic->get_Font(&font)) && font) {
            font->put_Name(CComBSTR(fontName));
            font->put_Bold(bold);
            font->put_Italic(italic);
            font->put_StrikeOut(strikeOut);
            font->put_Underline(underline);
            font->put_Size(fontHeight);
        }
    }
    return S_OK;
}
