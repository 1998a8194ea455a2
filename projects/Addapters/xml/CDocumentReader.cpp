#include "Addapters/xml/CDocumentReader.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/DateText.h"
#include "common/MaxTaskCount.h"
#include "common/TextToBool.h"
#include "common/TextToDouble.h"
#include "common/TextToULong.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/Dom.h"

#include <algorithm>
#include <array>
#include <initializer_list>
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

// The attribute's text; an empty string when the element has no such attribute.
CComBSTR attributeText(const pugi::xml_node& element, const char* name)
{
    return CComBSTR(std::string_view(element.attribute(name).value()));
}

DATE attributeDate(const pugi::xml_node& element, const char* name)
{
    DATE date = 0;
    TextToDate(std::string_view(element.attribute(name).value()), &date);
    return date;
}

// The attributes of a `task` element the reader takes, gathered in one pass over the element.
enum TaskAttribute {
    BackColor, Bold, Categories, FontAlpha, FontHeight, FontName, ForeColor, Hyperlink, HyperlinkArgs,
    HyperlinkName, IsTablet, Italic, Resources, StrikeOut, TabletData, TabletDataNote, TabletFillColor,
    TabletPenWidth, TabletTextColor, Underline, Complete, Duration, DurationUnit, End, IsExpanded, LockPassword,
    Name, PenWidth, Priority, Start, TaskLocked, TaskNotesLocked, kTaskAttributes
};

// The attribute a name stands for; kTaskAttributes for one the reader does not take. Its first
// character and length leave at most two candidates to compare.
TaskAttribute taskAttribute(std::string_view name)
{
    const auto pick = [name](std::initializer_list<std::pair<std::string_view, TaskAttribute>> candidates) {
        for (const auto& [candidate, attribute] : candidates)
            if (name == candidate) return attribute;
        return kTaskAttributes;
    };
    if (name.empty()) return kTaskAttributes;
    switch (name[0]) {
    case 'B': return pick({{"BackColor", BackColor}, {"Bold", Bold}});
    case 'C': return pick({{"Categories", Categories}});
    case 'F':
        return pick({{"FontAlpha", FontAlpha}, {"FontHeight", FontHeight}, {"FontName", FontName},
                     {"ForeColor", ForeColor}});
    case 'H': return pick({{"Hyperlink", Hyperlink}, {"HyperlinkArgs", HyperlinkArgs}, {"HyperlinkName", HyperlinkName}});
    case 'I': return pick({{"IsTablet", IsTablet}, {"Italic", Italic}});
    case 'R': return pick({{"Resources", Resources}});
    case 'S': return pick({{"StrikeOut", StrikeOut}});
    case 'T':
        return pick({{"TabletData", TabletData}, {"TabletDataNote", TabletDataNote}, {"TabletFillColor", TabletFillColor},
                     {"TabletPenWidth", TabletPenWidth}, {"TabletTextColor", TabletTextColor}});
    case 'U': return pick({{"Underline", Underline}});
    case 'c': return pick({{"complete", Complete}});
    case 'd': return pick({{"duration", Duration}, {"duration-unit", DurationUnit}});
    case 'e': return pick({{"end", End}});
    case 'i': return pick({{"is_expanded", IsExpanded}});
    case 'l': return pick({{"lockPassword", LockPassword}});
    case 'n': return pick({{"name", Name}});
    case 'p': return pick({{"penwidth", PenWidth}, {"priority", Priority}});
    case 's': return pick({{"start", Start}});
    case 't': return pick({{"tasklocked", TaskLocked}, {"tasknoteslocked", TaskNotesLocked}});
    default: return kTaskAttributes;
    }
}

// The values of one `task` element's attributes; "" for those it lacks. As a lookup by name would,
// the first of two attributes of the same name counts.
class TaskAttributes
{
  public:
    explicit TaskAttributes(const pugi::xml_node& element)
    {
        m_values.fill(nullptr);
        for (const pugi::xml_attribute a : element.attributes()) {
            const TaskAttribute found = taskAttribute(std::string_view(a.name()));
            if (found != kTaskAttributes && !m_values[found]) m_values[found] = a.value();
        }
    }

    // The parser's text, ending in a null character.
    const char* CText(TaskAttribute a) const { return m_values[a] ? m_values[a] : ""; }
    std::string_view Text(TaskAttribute a) const { return CText(a); }
    bool Empty(TaskAttribute a) const { return *CText(a) == '\0'; }
    // A string for the model; the reader's shared empty one for an empty text.
    BSTR String(TaskAttribute a, CComBSTR& holder, BSTR empty) const
    {
        if (Empty(a)) return empty;
        holder = Text(a);
        return holder;
    }
    // Numbers, dates and flags are read straight from the parser's UTF-8 text; a number is the
    // leading number of the text, 0 when there is none.
    LONG Long(TaskAttribute a) const
    {
        LONG value = 0;
        TextToULong(CText(a), &value);
        return value;
    }
    double Double(TaskAttribute a) const
    {
        double value = 0;
        TextToDouble(CText(a), &value);
        return value;
    }
    DATE Date(TaskAttribute a) const
    {
        DATE date = 0;
        TextToDate(Text(a), &date);
        return date;
    }
    VARIANT_BOOL Bool(TaskAttribute a) const
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        TextToBool(CText(a), &value);
        return value;
    }
    // The four font flags are true only as exactly "True" or "1".
    VARIANT_BOOL FontFlag(TaskAttribute a) const
    {
        return Text(a) == "True" || Text(a) == "1" ? VARIANT_TRUE : VARIANT_FALSE;
    }

  private:
    std::array<const char*, kTaskAttributes> m_values;
};

// The topic's properties from its element's attributes; `empty` stands for every empty text.
void ApplyTaskAttributes(const TaskAttributes& e, ITask* task, BSTR empty)
{
    VARIANT_BOOL expanded = VARIANT_TRUE; // also when the attribute is missing
    if (!e.Empty(IsExpanded)) expanded = e.Bool(IsExpanded);
    LONG alpha = 255;
    if (!e.Empty(FontAlpha)) alpha = e.Long(FontAlpha);
    const VARIANT_BOOL isTablet = e.Bool(IsTablet);
    CComBSTR s1, s2, s3;

    task->put_IsExpanded(expanded);
    task->put_Duration(e.Double(Duration));
    task->put_DurationUnit(BNDurationUnit(e.Long(DurationUnit)));
    task->put_StartDate(e.Date(Start));
    task->put_EndDate(e.Date(End));
    task->put_Priority(BNPriority(e.Long(Priority)));
    task->put_PercentComplete(e.Long(Complete));
    task->put_IsTabletTask(isTablet);
    if (isTablet == VARIANT_TRUE) task->put_TabletData(e.String(TabletData, s1, empty));
    task->SetLockInfo(e.Bool(TaskLocked), e.Bool(TaskNotesLocked), e.String(LockPassword, s1, empty));
    task->SetHyperlink(e.String(Hyperlink, s1, empty), e.String(HyperlinkName, s2, empty),
                       e.String(HyperlinkArgs, s3, empty));
    task->put_PenWidth(e.Long(PenWidth));
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) {
        note->put_TabletDataNotes(e.String(TabletDataNote, s1, empty));
        note->SetTabletInfoNotes(e.Long(TabletPenWidth), e.Long(TabletTextColor), e.Long(TabletFillColor));
    }
    task->put_Resources(e.String(Resources, s1, empty));
    task->put_Categories(e.String(Categories, s1, empty));
    task->SetFontConverted(e.String(FontName, s1, empty), e.Long(FontHeight), e.Long(BackColor), e.Long(ForeColor),
                           e.FontFlag(Bold), e.FontFlag(Italic), e.FontFlag(Underline), BYTE(alpha & 0xFF));
    // After the font: setting a font starts it without strike-out, and a topic without a font
    // cannot take one.
    task->put_StrikeOut(e.FontFlag(StrikeOut));
}

CComBSTR elementText(const pugi::xml_node& element)
{
    // A note or a description is a single text, taken straight from the parser's UTF-8.
    const pugi::xml_node only = element.first_child();
    if (!only) return CComBSTR(std::string_view());
    if (!only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return CComBSTR(std::string_view(only.value()));
    return CComBSTR(bn::xml::text(element));
}

std::u16string numberText(size_t n)
{
    return bn::com::utf8ToUtf16(std::to_string(n));
}

} // namespace

CDocumentReader::CDocumentReader(IDocumentData* host, CDocumentFile& file, VARIANT_BOOL syncMode)
    : m_pHost(host), m_file(file), m_vbSyncMode(syncMode), m_empty(u"")
{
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
    // One progress over all the topics of the document, whatever holds them.
    bool progress = false;
    for (pugi::xml_node node = m_file.Document().first_child(); node; node = node.next_sibling()) {
        if (!isElement(node) || std::strcmp(node.name(), "project") != 0) continue;
        CComPtr<ITaskTree> tree;
        HRESULT hr = m_pHost->get_TaskTree(&tree);
        if (FAILED(hr)) return hr;
        if (!tree) return E_POINTER;
        CComPtr<ITaskList> list(target);
        m_bRecordUndo = target != nullptr;
        if (!list && (FAILED(hr = tree->get_RootTasks(&list)) || !list)) return FAILED(hr) ? hr : E_POINTER;
        if (!progress) {
            m_pHost->ShowProgress(0);
            m_pHost->ShowProgress(LONG(m_file.TopicCount()));
            progress = true;
        }
        ReadProject(node, list);
    }
    if (progress) m_pHost->HideProgress();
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
            for (pugi::xml_node element = child.first_child(), next; element; element = next) {
                next = element.next_sibling();
                if (isElement(element)) ReadTask(element, target);
                child.remove_child(element); // see ReadTask
            }
        }
    }
}

void CDocumentReader::ReadProperties(pugi::xml_node tasks)
{
    CComPtr<IDocumentProperties> properties;
    if (FAILED(m_pHost->get_Properties(&properties)) || !properties) return;
    properties->put_Name(attributeText(tasks, "name"));
    properties->put_Subject(attributeText(tasks, "subject"));
    properties->put_Author(attributeText(tasks, "author"));
    properties->put_Company(attributeText(tasks, "company"));
    properties->put_Category(attributeText(tasks, "category"));
    properties->put_Manager(attributeText(tasks, "manager"));
    properties->put_Keywords(attributeText(tasks, "keywords"));
    VARIANT_BOOL syncMode = VARIANT_FALSE;
    if (SUCCEEDED(properties->get_SyncMode(&syncMode))) m_vbSyncMode = syncMode;
}

void CDocumentReader::ReadTask(pugi::xml_node element, ITaskList* list)
{
    // One call per level: CDocumentFile refuses documents whose topics nest deeper than the model
    // takes them.
    // The stored id is not used: every topic read gets a new one from the model.
    const TaskAttributes attributes(element);
    CComBSTR name;
    CComPtr<ITask> task;
    if (FAILED(list->AddWithID(kNewTaskID, kAppend, attributes.String(Name, name, m_empty), &task)) || !task)
        return; // the element and everything below it are skipped
    // An insert into a map is a step to undo; an open fills an empty map, which has no undo.
    if (m_bRecordUndo) task->SaveChanges(AddTopic);
    ApplyTaskAttributes(attributes, task, m_empty);

    CComPtr<ITaskList> subtasks;
    task->get_Subtasks(&subtasks);
    m_pHost->ProgressNextTask();

    // Each part of the document is dropped once read: the parser's memory goes back page by page
    // and the topics made next take it, so a large map is not held twice, as document and as model.
    for (pugi::xml_node child = element.first_child(), next; child; child = next) {
        next = child.next_sibling();
        if (isElement(child)) {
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
        element.remove_child(child);
    }
    task->RefreshTask();
}

void CDocumentReader::ReadNotes(pugi::xml_node element, ITask* task)
{
    CComPtr<ITaskNote> note;
    if (FAILED(task->get_Note(&note)) || !note) return;
    note->put_Notes(elementText(element));
    const char* colorText = element.attribute("notes_rtf_color").value();
    LONG color = kDefaultRtfColor;
    if (*colorText) {
        color = 0;
        TextToULong(colorText, &color);
    }
    note->put_NotesRtfColor(color);
    note->SetVectorGraphicsData(attributeText(element, "vector_data"));
}

void CDocumentReader::ReadAttributesElements(pugi::xml_node element, ITask* task)
{
    CComPtr<ITaskAttributes> attributes;
    if (SUCCEEDED(task->get_Attributes(&attributes)) && attributes)
        attributes->SetAttribute(attributeText(element, "name"), attributeText(element, "value"));
}

void CDocumentReader::ReadAttachments(pugi::xml_node element, ITask* task)
{
    CComPtr<IAttachments> attachments;
    if (FAILED(task->get_Attachments(&attachments)) || !attachments) return;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child)) continue;
        const CComBSTR stored = attributeText(child, "file_name");
        if (m_file.NamedBefore(stored.view())) {
            m_unreadable.push_back({std::u16string(attributeText(child, "attachment_name").view()),
                                    CDocumentFile::Entry::Repeated});
            continue;
        }
        CComPtr<IAttachment> attachment;
        if (FAILED(attachments->Add(&attachment)) || !attachment) continue;
        attachment->put_FileName(attributeText(child, "attachment_name"));
        attachment->put_TimeModified(attributeDate(child, "attachment_time_modified"));
        ReadAttachmentData(stored, attributeText(child, "attachment_name"), attachment);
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
    // A damaged file may hold thousands: the first few of each kind name the problem well enough.
    constexpr size_t kNamed = 10;
    const auto sentence = [&](bool leftOut, const std::u16string& one, const std::u16string& several) {
        std::u16string names;
        size_t count = 0;
        for (const UnreadableAttachment& a : m_unreadable) {
            if ((a.reason == CDocumentFile::Entry::Repeated) != leftOut) continue;
            if (++count > kNamed) continue;
            names += (count == 1 ? u" \"" : u", \"") + (a.name.empty() ? u"(no name)" : a.name) + u"\"";
            switch (a.reason) {
            case CDocumentFile::Entry::Repeated:
                break;
            case CDocumentFile::Entry::TooLarge:
                names += u" (larger than 200 MB)";
                break;
            case CDocumentFile::Entry::Bomb:
                names += u" (would unpack far beyond its packed size)";
                break;
            case CDocumentFile::Entry::OverMemory:
                names += u" (more than one map may hold in memory)";
                break;
            default:
                names += u" (damaged)";
            }
        }
        if (count == 0) return std::u16string();
        if (count > kNamed) names += u", and " + numberText(count - kNamed) + u" more";
        return (count == 1 ? one : several) + names + u".";
    };
    const std::u16string withoutContent =
        sentence(false, u"An attachment could not be read and was left without content:",
                 u"Some attachments could not be read and were left without content:");
    const std::u16string leftOut =
        sentence(true, u"An attachment was left out, as it names the stored data of an attachment before it:",
                 u"Some attachments were left out, as they name the stored data of an attachment before them:");
    return withoutContent + (withoutContent.empty() || leftOut.empty() ? u"" : u" ") + leftOut;
}
