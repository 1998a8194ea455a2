#include "Addapters/xml/CDocumentReader.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/DateText.h"
#include "common/GetNodeAttribute.h"
#include "common/MaxTaskCount.h"
#include "common/TextToBool.h"
#include "common/TextToDouble.h"
#include "common/TextToULong.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/Dom.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr LONG kNewTaskID = -1;
constexpr LONG kAppend = -1;
constexpr LONG kDefaultRtfColor = 16777215; // white

bool isElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

CComBSTR attributeText(const pugi::xml_node& element, std::u16string_view name)
{
    return GetNodeAttribute(element, name);
}

// The leading number of the attribute's text; 0 when there is none.
LONG attributeLong(const pugi::xml_node& element, std::u16string_view name)
{
    LONG value = 0;
    TextToULong(attributeText(element, name), &value);
    return value;
}

DATE attributeDate(const pugi::xml_node& element, std::u16string_view name)
{
    DATE date = 0;
    TextToDate(attributeText(element, name).view(), &date);
    return date;
}

// The four font flags are true only as exactly "True" or "1".
VARIANT_BOOL fontFlag(const pugi::xml_node& element, std::u16string_view name)
{
    const CComBSTR text = attributeText(element, name);
    return text.view() == u"True" || text.view() == u"1" ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL attributeBool(const pugi::xml_node& element, std::u16string_view name)
{
    VARIANT_BOOL value = VARIANT_FALSE;
    TextToBool(attributeText(element, name), &value);
    return value;
}

CComBSTR elementText(const pugi::xml_node& element)
{
    return CComBSTR(bn::xml::text(element));
}

std::u16string numberText(size_t n)
{
    return bn::com::utf8ToUtf16(std::to_string(n));
}

} // namespace

CDocumentReader::CDocumentReader(IDocumentData* host, CDocumentFile& file, VARIANT_BOOL syncMode)
    : m_pHost(host), m_file(file), m_vbSyncMode(syncMode)
{
}

LONG CDocumentReader::CountTaskElements(pugi::xml_node parent)
{
    struct Counter : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node& node) override
        {
            if (isElement(node) && CDocumentFile::BaseName(node) == "task") ++count;
            return true;
        }
        LONG count = 0;
    } counter;
    parent.traverse(counter); // iterative, whatever the depth
    return counter.count;
}

HRESULT CDocumentReader::Read(ITaskList* target)
{
    // All or nothing: a map that could take only part of the document would drop the rest unseen.
    if (m_file.TopicCount() > 0) {
        CComPtr<ITaskTree> tree;
        HRESULT hr = m_pHost->get_TaskTree(&tree);
        if (FAILED(hr)) return hr;
        LONG existing = 0;
        if (tree && SUCCEEDED(tree->get_CountTasks(&existing)) &&
            m_file.TopicCount() + size_t(std::max<LONG>(existing, 0)) > size_t(MaxTaskCount)) {
            m_problem = u"The document holds " + numberText(m_file.TopicCount()) + u" topics";
            if (existing > 0) m_problem += u" and the map " + numberText(size_t(existing)) + u" already";
            m_problem += u"; a map holds at most " + numberText(MaxTaskCount) + u". It is not opened.";
            return E_FAIL;
        }
    }
    for (pugi::xml_node node = m_file.Document().first_child(); node; node = node.next_sibling()) {
        if (!isElement(node) || std::strcmp(node.name(), "project") != 0) continue;
        CComPtr<ITaskTree> tree;
        HRESULT hr = m_pHost->get_TaskTree(&tree);
        if (FAILED(hr)) return hr;
        if (!tree) return E_POINTER;
        CComPtr<ITaskList> list(target);
        if (!list && (FAILED(hr = tree->get_RootTasks(&list)) || !list)) return FAILED(hr) ? hr : E_POINTER;
        ReadProject(node, list);
    }
    return S_OK;
}

void CDocumentReader::ReadProject(pugi::xml_node project, ITaskList* target)
{
    for (pugi::xml_node child = project.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child)) continue;
        if (std::strcmp(child.name(), "description") == 0) {
            CComPtr<IDocumentProperties> properties;
            if (SUCCEEDED(m_pHost->get_Properties(&properties)) && properties)
                properties->put_Description(elementText(child));
        } else if (std::strcmp(child.name(), "tasks") == 0) {
            ReadProperties(child);
            const LONG total = CountTaskElements(child);
            m_pHost->ShowProgress(0);
            m_pHost->ShowProgress(total);
            for (pugi::xml_node element = child.first_child(); element; element = element.next_sibling())
                if (isElement(element)) ReadTask(element, target);
            m_pHost->HideProgress();
        }
    }
}

void CDocumentReader::ReadProperties(pugi::xml_node tasks)
{
    CComPtr<IDocumentProperties> properties;
    if (FAILED(m_pHost->get_Properties(&properties)) || !properties) return;
    properties->put_Name(attributeText(tasks, u"name"));
    properties->put_Subject(attributeText(tasks, u"subject"));
    properties->put_Author(attributeText(tasks, u"author"));
    properties->put_Company(attributeText(tasks, u"company"));
    properties->put_Category(attributeText(tasks, u"category"));
    properties->put_Manager(attributeText(tasks, u"manager"));
    properties->put_Keywords(attributeText(tasks, u"keywords"));
    VARIANT_BOOL syncMode = VARIANT_FALSE;
    if (SUCCEEDED(properties->get_SyncMode(&syncMode))) m_vbSyncMode = syncMode;
}

void CDocumentReader::ReadTask(pugi::xml_node element, ITaskList* list)
{
    // One call per level: CDocumentFile refuses documents whose topics nest deeper than the model
    // takes them.
    // The stored id is not used: every topic read gets a new one from the model.
    CComPtr<ITask> task;
    if (FAILED(list->AddWithID(kNewTaskID, kAppend, attributeText(element, u"name"), &task)) || !task)
        return; // the element and everything below it are skipped
    task->SaveChanges(AddTopic);
    ApplyTaskAttributes(element, task);

    CComPtr<ITaskList> subtasks;
    task->get_Subtasks(&subtasks);
    m_pHost->ProgressNextTask();

    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child)) continue;
        const std::string_view name = CDocumentFile::BaseName(child);
        if (name == "notes")
            ReadNotes(child, task);
        else if (name == "attributes")
            ReadAttributesElements(child, task);
        else if (name == "attachments") {
            if (m_vbSyncMode != VARIANT_TRUE && m_file.IsZipped()) ReadAttachments(child, task);
        } else if (name == "task" && subtasks)
            ReadTask(child, subtasks);
    }
    task->RefreshTask();
}

void CDocumentReader::ApplyTaskAttributes(pugi::xml_node e, ITask* task)
{
    CComBSTR expandedText = attributeText(e, u"is_expanded");
    if (expandedText.Length() == 0) expandedText = u"true";
    VARIANT_BOOL expanded = VARIANT_FALSE;
    TextToBool(expandedText, &expanded);

    double duration = 0;
    TextToDouble(attributeText(e, u"duration"), &duration);
    const LONG unit = attributeLong(e, u"duration-unit");
    const DATE start = attributeDate(e, u"start");
    const DATE end = attributeDate(e, u"end");
    const LONG priority = attributeLong(e, u"priority");
    const LONG complete = attributeLong(e, u"complete");
    const VARIANT_BOOL isTablet = attributeBool(e, u"IsTablet");
    const VARIANT_BOOL locked = attributeBool(e, u"tasklocked");
    const VARIANT_BOOL notesLocked = attributeBool(e, u"tasknoteslocked");
    const CComBSTR alphaText = attributeText(e, u"FontAlpha");
    LONG alpha = 255;
    if (alphaText.Length() > 0) {
        alpha = 0;
        TextToULong(alphaText, &alpha);
    }

    task->put_IsExpanded(expanded);
    task->put_Duration(duration);
    task->put_DurationUnit(BNDurationUnit(unit));
    task->put_StartDate(start);
    task->put_EndDate(end);
    task->put_Priority(BNPriority(priority));
    task->put_PercentComplete(complete);
    task->put_IsTabletTask(isTablet);
    if (isTablet == VARIANT_TRUE) task->put_TabletData(attributeText(e, u"TabletData"));
    task->SetLockInfo(locked, notesLocked, attributeText(e, u"lockPassword"));
    task->SetHyperlink(attributeText(e, u"Hyperlink"), attributeText(e, u"HyperlinkName"),
                       attributeText(e, u"HyperlinkArgs"));
    task->put_PenWidth(attributeLong(e, u"penwidth"));
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        note->put_TabletDataNotes(attributeText(e, u"TabletDataNote"));
        note->SetTabletInfoNotes(attributeLong(e, u"TabletPenWidth"), attributeLong(e, u"TabletTextColor"),
                                 attributeLong(e, u"TabletFillColor"));
    }
    task->put_Resources(attributeText(e, u"Resources"));
    task->put_Categories(attributeText(e, u"Categories"));
    task->SetFontConverted(attributeText(e, u"FontName"), attributeLong(e, u"FontHeight"),
                           attributeLong(e, u"BackColor"), attributeLong(e, u"ForeColor"), fontFlag(e, u"Bold"),
                           fontFlag(e, u"Italic"), fontFlag(e, u"Underline"), BYTE(alpha & 0xFF));
    // After the font: setting a font starts it without strike-out, and a topic without a font
    // cannot take one.
    task->put_StrikeOut(fontFlag(e, u"StrikeOut"));
}

void CDocumentReader::ReadNotes(pugi::xml_node element, ITask* task)
{
    CComPtr<ITaskNote> note;
    if (FAILED(task->get_Note(&note)) || !note) return;
    note->put_Notes(elementText(element));
    const CComBSTR colorText = attributeText(element, u"notes_rtf_color");
    LONG color = kDefaultRtfColor;
    if (colorText.Length() > 0) {
        color = 0;
        TextToULong(colorText, &color);
    }
    note->put_NotesRtfColor(color);
    note->SetVectorGraphicsData(attributeText(element, u"vector_data"));
}

void CDocumentReader::ReadAttributesElements(pugi::xml_node element, ITask* task)
{
    CComPtr<ITaskAttributes> attributes;
    if (SUCCEEDED(task->get_Attributes(&attributes)) && attributes)
        attributes->SetAttribute(attributeText(element, u"name"), attributeText(element, u"value"));
}

void CDocumentReader::ReadAttachments(pugi::xml_node element, ITask* task)
{
    CComPtr<IAttachments> attachments;
    if (FAILED(task->get_Attachments(&attachments)) || !attachments) return;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child)) continue;
        CComPtr<IAttachment> attachment;
        if (FAILED(attachments->Add(&attachment)) || !attachment) continue;
        attachment->put_FileName(attributeText(child, u"attachment_name"));
        attachment->put_TimeModified(attributeDate(child, u"attachment_time_modified"));
        ReadAttachmentData(attributeText(child, u"file_name"), attributeText(child, u"attachment_name"), attachment);
    }
}

void CDocumentReader::ReadAttachmentData(BSTR storedName, BSTR name, IAttachment* attachment)
{
    bn::zip::Bytes bytes;
    const CDocumentFile::Entry entry = m_file.ReadAttachment(bn::com::bstrView(storedName), bytes);
    if (entry != CDocumentFile::Entry::Found && entry != CDocumentFile::Entry::Missing)
        m_unreadable.push_back({std::u16string(bn::com::bstrView(name)), entry});
    if (entry == CDocumentFile::Entry::Found && !bytes.empty())
        attachment->AttachMemBuffer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
}

std::u16string CDocumentReader::UnreadableMessage() const
{
    if (m_unreadable.empty()) return {};
    // A damaged file may hold thousands: the first few name the problem well enough.
    constexpr size_t kNamed = 10;
    std::u16string text = m_unreadable.size() == 1 ? u"An attachment could not be read and was left without content:"
                                                   : u"Some attachments could not be read and were left without content:";
    for (size_t i = 0; i < m_unreadable.size() && i < kNamed; ++i) {
        const UnreadableAttachment& a = m_unreadable[i];
        text += (i == 0 ? u" \"" : u", \"") + (a.name.empty() ? u"(no name)" : a.name) + u"\"";
        switch (a.reason) {
        case CDocumentFile::Entry::TooLarge:
            text += u" (larger than 200 MB)";
            break;
        case CDocumentFile::Entry::Bomb:
            text += u" (would unpack far beyond its packed size)";
            break;
        case CDocumentFile::Entry::OverMemory:
            text += u" (more than one map may hold in memory)";
            break;
        default:
            text += u" (damaged)";
        }
    }
    if (m_unreadable.size() > kNamed) text += u", and " + numberText(m_unreadable.size() - kNamed) + u" more";
    return text + u".";
}
