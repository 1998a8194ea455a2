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
#include <array>
#include <iterator>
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

DATE attributeDate(const pugi::xml_node& element, std::u16string_view name)
{
    DATE date = 0;
    TextToDate(attributeText(element, name).view(), &date);
    return date;
}

// The attributes of a `task` element the reader takes, gathered in one pass over the element.
enum TaskAttribute {
    BackColor, Bold, Categories, FontAlpha, FontHeight, FontName, ForeColor, Hyperlink, HyperlinkArgs,
    HyperlinkName, IsTablet, Italic, Resources, StrikeOut, TabletData, TabletDataNote, TabletFillColor,
    TabletPenWidth, TabletTextColor, Underline, Complete, Duration, DurationUnit, End, IsExpanded, LockPassword,
    Name, PenWidth, Priority, Start, TaskLocked, TaskNotesLocked, kTaskAttributes
};

// Sorted by name for the search.
constexpr std::pair<std::string_view, TaskAttribute> kTaskAttributeNames[] = {
    {"BackColor", BackColor},
    {"Bold", Bold},
    {"Categories", Categories},
    {"FontAlpha", FontAlpha},
    {"FontHeight", FontHeight},
    {"FontName", FontName},
    {"ForeColor", ForeColor},
    {"Hyperlink", Hyperlink},
    {"HyperlinkArgs", HyperlinkArgs},
    {"HyperlinkName", HyperlinkName},
    {"IsTablet", IsTablet},
    {"Italic", Italic},
    {"Resources", Resources},
    {"StrikeOut", StrikeOut},
    {"TabletData", TabletData},
    {"TabletDataNote", TabletDataNote},
    {"TabletFillColor", TabletFillColor},
    {"TabletPenWidth", TabletPenWidth},
    {"TabletTextColor", TabletTextColor},
    {"Underline", Underline},
    {"complete", Complete},
    {"duration", Duration},
    {"duration-unit", DurationUnit},
    {"end", End},
    {"is_expanded", IsExpanded},
    {"lockPassword", LockPassword},
    {"name", Name},
    {"penwidth", PenWidth},
    {"priority", Priority},
    {"start", Start},
    {"tasklocked", TaskLocked},
    {"tasknoteslocked", TaskNotesLocked},
};
static_assert(std::size(kTaskAttributeNames) == kTaskAttributes);

// The values of one `task` element's attributes; "" for those it lacks. As a lookup by name would,
// the first of two attributes of the same name counts.
class TaskAttributes
{
  public:
    explicit TaskAttributes(const pugi::xml_node& element)
    {
        m_values.fill(nullptr);
        for (const pugi::xml_attribute a : element.attributes()) {
            const std::string_view name = a.name();
            const auto* end = std::end(kTaskAttributeNames);
            const auto* found = std::lower_bound(std::begin(kTaskAttributeNames), end, name,
                                                 [](const auto& entry, std::string_view n) { return entry.first < n; });
            if (found != end && found->first == name && !m_values[found->second]) m_values[found->second] = a.value();
        }
    }

    std::string_view Text(TaskAttribute a) const { return m_values[a] ? m_values[a] : ""; }
    bool Empty(TaskAttribute a) const { return Text(a).empty(); }
    // A string for the model; the reader's shared empty one for an empty text.
    BSTR String(TaskAttribute a, CComBSTR& holder, BSTR empty) const
    {
        if (Empty(a)) return empty;
        holder = Text(a);
        return holder;
    }
    // Numbers, dates and flags are read as their converters read any text: ASCII texts of a usual
    // length are widened on the stack; longer or other ones go through a string.
    template <typename Convert>
    void Convert16(TaskAttribute a, Convert convert) const
    {
        const std::string_view text = Text(a);
        char16_t wide[64];
        if (text.size() < std::size(wide) &&
            std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            std::copy(text.begin(), text.end(), wide);
            wide[text.size()] = u'\0';
            convert(wide, text.size());
        } else {
            const CComBSTR string(text);
            convert(string.m_str ? string.m_str : u"", string.Length());
        }
    }
    // The leading number of the text; 0 when there is none.
    LONG Long(TaskAttribute a) const
    {
        LONG value = 0;
        Convert16(a, [&](const OLECHAR* text, size_t) { TextToULong(text, &value); });
        return value;
    }
    double Double(TaskAttribute a) const
    {
        double value = 0;
        Convert16(a, [&](const OLECHAR* text, size_t) { TextToDouble(text, &value); });
        return value;
    }
    DATE Date(TaskAttribute a) const
    {
        DATE date = 0;
        Convert16(a, [&](const OLECHAR* text, size_t length) { TextToDate(std::u16string_view(text, length), &date); });
        return date;
    }
    VARIANT_BOOL Bool(TaskAttribute a) const
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        Convert16(a, [&](const OLECHAR* text, size_t) { TextToBool(text, &value); });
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
