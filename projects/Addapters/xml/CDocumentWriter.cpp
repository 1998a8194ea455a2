/*
 * Turns the host's model into native XML and feeds it to a CDocumentStream. WriteDocument reads
 * the document properties, writes `project`, `description` and `tasks`, then walks the topic tree
 * through WriteTask and WriteTaskElement. Each written topic's element holds its attachments,
 * notes and attributes, in that order. The XML gathers in m_writer and reaches the stream through
 * two routes: the drain set up in the constructor during a long text, and Flush after each closed
 * topic and at the end. Every element takes its attributes from the shared m_attributes list, so
 * each writer clears it and fills it just before StartElement. WriteDocument must read SyncMode
 * before any topic is written, because WriteAttachments chooses its source from it.
 */
#include "Addapters/xml/CDocumentWriter.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/CDocumentStream.h"
#include "Addapters/xml/DateText.h"
#include "Addapters/xml/ValueText.h"
#include "common/RtfBinaryAsHex.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/win/FileIo.h"

#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The XML gathers in memory up to this much before it goes to the stream: small enough that the
// archive's deflating keeps pace with the writing, large enough that handing over costs nothing.
constexpr size_t kFlushSize = size_t(1) << 18;

// An open file that closes itself.
class ReadFile
{
  public:
    // A descriptor below zero means the open failed; O_CLOEXEC keeps the descriptor from passing
    // into child processes.
    explicit ReadFile(const char* path) : m_fd(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~ReadFile()
    {
        // Only a descriptor that actually opened is closed.
        if (m_fd >= 0) ::close(m_fd);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

// The drain callback turns a failed stream write into false for the XML writer; the stream keeps
// that first failure in Failure().
CDocumentWriter::CDocumentWriter(IDocumentData* host, CDocumentStream& stream, bool selectedOnly)
    : m_pHost(host), m_stream(stream), m_bSelectedOnly(selectedOnly)
{
    // A long text goes to the stream as it is written, not gathered whole first.
    m_writer.drainAt(kFlushSize,
                     [this](std::vector<char> bytes) { return SUCCEEDED(m_stream.Write(std::move(bytes))); });
}

// The value is stored in the deque, whose references stay valid as more values are appended, so
// the view put in m_attributes stays good until ClearAttributes.
void CDocumentWriter::AddAttribute(const char16_t* name, std::u16string value)
{
    m_attributes.emplace_back(name, m_values.emplace_back(std::move(value)));
}

void CDocumentWriter::AddAttribute(const char16_t* name, BSTR value)
{
    m_attributes.emplace_back(name, bn::com::bstrView(value));
}

// Every pending attribute is written after the start tag; the list is not cleared here, so the
// next element's caller must clear it. Any writer failure comes back as E_FAIL.
HRESULT CDocumentWriter::StartElement(std::u16string_view name)
{
    if (!m_writer.startElement(name)) return E_FAIL;
    for (const auto& [attribute, value] : m_attributes)
        if (!m_writer.attribute(attribute, value)) return E_FAIL;
    return S_OK;
}

HRESULT CDocumentWriter::EndElement()
{
    return m_writer.endElement() ? S_OK : E_FAIL;
}

HRESULT CDocumentWriter::Characters(BSTR text)
{
    return m_writer.characters(bn::com::bstrView(text)) ? S_OK : E_FAIL;
}

// With kFlushSize at 262144 bytes, 100000 gathered bytes and `always` false, nothing is handed
// over; takeBytes empties the writer's buffer on a handover.
HRESULT CDocumentWriter::Flush(bool always)
{
    if (!always && m_writer.bytes().size() < kFlushSize) return S_OK;
    return m_stream.Write(m_writer.takeBytes());
}

HRESULT CDocumentWriter::WriteDocument()
{
    // m_bSyncModeRead becomes true only after every property getter succeeded, so an earlier
    // failure leaves the adapter's SyncMode as it was.
    if (!m_pHost) return E_UNEXPECTED;
    if (!m_writer.startDocument()) return E_FAIL;

    CComPtr<IDocumentProperties> properties;
    HRESULT hr = m_pHost->get_Properties(&properties);
    if (FAILED(hr)) return hr;
    if (!properties) return E_POINTER;
    CComBSTR name, description, author, manager, subject, company, category, keywords;
    if (FAILED(hr = properties->get_Name(&name)) || FAILED(hr = properties->get_Description(&description)) ||
        FAILED(hr = properties->get_Author(&author)) || FAILED(hr = properties->get_Manager(&manager)) ||
        FAILED(hr = properties->get_Subject(&subject)) || FAILED(hr = properties->get_Company(&company)) ||
        FAILED(hr = properties->get_Category(&category)) || FAILED(hr = properties->get_Keywords(&keywords)) ||
        FAILED(hr = properties->get_SyncMode(&m_vbSyncMode)))
        return hr;
    m_bSyncModeRead = true;

    ClearAttributes();
    AddAttribute(u"name", name);
    AddAttribute(u"subject", subject);
    AddAttribute(u"author", author);
    AddAttribute(u"company", company);
    AddAttribute(u"category", category);
    AddAttribute(u"manager", manager);
    AddAttribute(u"keywords", keywords);
    if (FAILED(hr = StartElement(u"project"))) return hr;
    // The description goes without attributes; `tasks` then starts with the project's list again.
    const auto projectAttributes = std::move(m_attributes);
    ClearAttributes();
    if (FAILED(hr = StartElement(u"description")) || FAILED(hr = Characters(description)) || FAILED(hr = EndElement()))
        return hr;
    // The copied views still point at live strings only because every project attribute is a BSTR
    // view into the locals above; a std::u16string value would have been freed by the
    // ClearAttributes before `description`.
    m_attributes = projectAttributes;
    if (FAILED(hr = StartElement(u"tasks"))) return hr;
    // Written: a long name is not held on while the topics are.
    ClearAttributes();
    // This runs after ClearAttributes, so no attribute view is left pointing at a freed string.
    for (CComBSTR* text :
         {std::addressof(name), std::addressof(description), std::addressof(author), std::addressof(manager),
          std::addressof(subject), std::addressof(company), std::addressof(category), std::addressof(keywords)})
        text->Empty();
    // The end tags of `tasks` and `project`.
    if (FAILED(hr = WriteTaskList()) || FAILED(hr = EndElement()) || FAILED(hr = EndElement())) return hr;
    if (!m_writer.endDocument()) return E_FAIL;
    // The remainder goes to the stream even when it is below kFlushSize.
    return Flush(true);
}

HRESULT CDocumentWriter::WriteTaskList()
{
    CComPtr<ITaskTree> tree;
    HRESULT hr = m_pHost->get_TaskTree(&tree);
    if (FAILED(hr)) return hr;
    if (!tree) return E_POINTER;
    CComPtr<ITaskList> roots;
    if (FAILED(hr = tree->get_RootTasks(&roots))) return hr;
    if (!roots) return E_POINTER;
    // The walk starts at the root topics with the writer's own selectedOnly flag.
    return WriteTask(roots, m_bSelectedOnly);
}

// The recursion passes `selectedOnly && !written` down. Example: selectedOnly is true, root A is
// unselected and its child B is selected. A is skipped, B is written, and B's children are visited
// with false, so all of them are written.
HRESULT CDocumentWriter::WriteTask(ITaskList* list, bool selectedOnly)
{
    LONG count = 0;
    HRESULT hr = list->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        if (FAILED(hr = list->get_Tasks(i, &task))) return hr;
        if (!task) return E_POINTER;
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The result is not checked: a failing call leaves VARIANT_FALSE, and the topic counts as
        // unselected.
        task->get_IsTaskSelected(&selected);
        const bool written = !selectedOnly || selected == VARIANT_TRUE;
        if (written && FAILED(hr = WriteTaskElement(task))) return hr;
        // Below a written topic everything is written; below a skipped one the search for selected
        // topics goes on.
        // A topic without subtopics is not asked for its (empty) list, which would make one.
        VARIANT_BOOL hasSubtasks = VARIANT_TRUE;
        // A failing call leaves VARIANT_TRUE, so the subtopic list is asked for anyway.
        task->get_HasSubtasks(&hasSubtasks);
        if (hasSubtasks != VARIANT_FALSE) {
            CComPtr<ITaskList> subtasks;
            if (FAILED(hr = task->get_Subtasks(&subtasks))) return hr;
            if (!subtasks) return E_POINTER;
            // One call per level: the model holds no topic deeper than MaxTaskDepth.
            if (FAILED(hr = WriteTask(subtasks, selectedOnly && !written))) return hr;
        }
        // The end tag comes after the subtopics so they nest inside it; a skipped topic has no tag
        // to close. Each closed topic gives the stream a chance to take the gathered XML.
        if (written && (FAILED(hr = EndElement()) || FAILED(hr = Flush(false)))) return hr;
    }
    return S_OK;
}

HRESULT CDocumentWriter::WriteTaskElement(ITask* task)
{
    VARIANT_BOOL expanded = VARIANT_FALSE;
    LONG id = 0;
    CComBSTR name;
    BNPriority priority = prNone;
    DATE start = 0, end = 0;
    double duration = 0;
    BNDurationUnit unit = duHour;
    LONG complete = 0;
    CComPtr<ITaskNote> note;
    CComBSTR notes;
    HRESULT hr;
    // These getters are required: the first failure ends the whole save.
    if (FAILED(hr = task->get_IsExpanded(&expanded)) || FAILED(hr = task->get_ID(&id)) ||
        FAILED(hr = task->get_Name(&name)) || FAILED(hr = task->get_Priority(&priority)) ||
        FAILED(hr = task->get_StartDate(&start)) || FAILED(hr = task->get_EndDate(&end)) ||
        FAILED(hr = task->get_Duration(&duration)) || FAILED(hr = task->get_DurationUnit(&unit)) ||
        FAILED(hr = task->get_PercentComplete(&complete)) || FAILED(hr = task->get_Note(&note)))
        return hr;
    // The note is required because its text and tablet settings are read from it.
    if (!note) return E_POINTER;
    if (FAILED(hr = note->get_Notes(&notes))) return hr;

    // These are written as far as they could be read.
    VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_FALSE, isTablet = VARIANT_FALSE;
    CComBSTR password, tabletData, tabletDataNotes, link, linkName, linkArgs, resources, categories;
    LONG penWidth = 0, notePenWidth = 0, notePenColor = 0, noteFillColor = 0;
    task->GetLockInfo(&locked, &notesLocked, &password);
    task->get_IsTabletTask(&isTablet);
    task->get_TabletData(&tabletData);
    task->get_PenWidth(&penWidth);
    note->GetTabletInfoNotes(&notePenWidth, &notePenColor, &noteFillColor);
    note->get_TabletDataNotes(&tabletDataNotes);
    task->GetHyperlink(&link, &linkName, &linkArgs);
    task->get_Resources(&resources);
    task->get_Categories(&categories);

    CComBSTR fontName;
    LONG fontHeight = 0, backColor = 0, foreColor = 0;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strikeOut = VARIANT_FALSE;
    BYTE alpha = 255;
    // S_FALSE reports a topic without a font; only a real failure ends the save.
    if (FAILED(hr = task->GetFontConverted(&fontName, &fontHeight, &backColor, &foreColor, &bold, &italic, &underline,
                                           &alpha)))
        return hr;
    // A topic without a font (S_FALSE above) has no strike-out either, which is no reason to fail.
    const bool hasFont = hr == S_OK;
    if (FAILED(hr = task->get_StrikeOut(&strikeOut))) {
        if (hasFont) return hr;
        strikeOut = VARIANT_FALSE;
    }

    // Numbers are turned into strings held in m_values; the BSTR values are only viewed and must
    // live until StartElement below.
    ClearAttributes();
    AddAttribute(u"is_expanded", BoolToText(expanded));
    AddAttribute(u"id", IntToText(id));
    AddAttribute(u"name", name);
    AddAttribute(u"priority", IntToText(priority));
    AddAttribute(u"start", DateToText(start));
    AddAttribute(u"end", DateToText(end));
    AddAttribute(u"duration", DoubleToText(duration));
    AddAttribute(u"duration-unit", IntToText(unit));
    AddAttribute(u"complete", IntToText(complete));
    AddAttribute(u"FontName", fontName);
    AddAttribute(u"FontHeight", IntToText(fontHeight));
    AddAttribute(u"FontAlpha", IntToText(alpha));
    AddAttribute(u"BackColor", IntToText(backColor));
    AddAttribute(u"ForeColor", IntToText(foreColor));
    AddAttribute(u"Bold", BoolToText(bold));
    AddAttribute(u"Italic", BoolToText(italic));
    AddAttribute(u"StrikeOut", BoolToText(strikeOut));
    AddAttribute(u"Underline", BoolToText(underline));
    AddAttribute(u"IsTablet", BoolToText(isTablet));
    AddAttribute(u"TabletData", tabletData);
    AddAttribute(u"penwidth", IntToText(penWidth));
    AddAttribute(u"Hyperlink", link);
    AddAttribute(u"HyperlinkName", linkName);
    AddAttribute(u"HyperlinkArgs", linkArgs);
    AddAttribute(u"TabletDataNote", tabletDataNotes);
    AddAttribute(u"TabletTextColor", IntToText(notePenColor));
    AddAttribute(u"TabletFillColor", IntToText(noteFillColor));
    AddAttribute(u"TabletPenWidth", IntToText(notePenWidth));
    AddAttribute(u"Resources", resources);
    AddAttribute(u"Categories", categories);
    AddAttribute(u"tasklocked", BoolToText(locked));
    AddAttribute(u"tasknoteslocked", BoolToText(notesLocked));
    // The lock password stays as the model gives it: stored files and peers read it so.
    AddAttribute(u"lockPassword", password);
    if (FAILED(hr = StartElement(u"task"))) return hr;
    // Written: long texts are not held on while the parts below are.
    ClearAttributes();
    for (CComBSTR* text :
         {std::addressof(name), std::addressof(password), std::addressof(tabletData), std::addressof(tabletDataNotes),
          std::addressof(link), std::addressof(linkName), std::addressof(linkArgs), std::addressof(resources),
          std::addressof(categories), std::addressof(fontName)})
        text->Empty();

    // `notes` is not in the list just emptied, so it is still valid for WriteNotes.
    if (FAILED(hr = WriteAttachments(task)) || FAILED(hr = WriteNotes(note, notes))) return hr;
    return WriteAttributes(task);
}

HRESULT CDocumentWriter::WriteNotes(ITaskNote* note, BSTR notes)
{
    CComBSTR vectorData;
    // Failure is ignored, and vector_data is written from whatever vectorData holds then.
    note->GetVectorGraphicsData(&vectorData);
    LONG rtfColor = 0;
    HRESULT hr = note->get_NotesRtfColor(&rtfColor);
    if (FAILED(hr)) return hr;
    ClearAttributes();
    AddAttribute(u"vector_data", vectorData);
    AddAttribute(u"notes_rtf_color", IntToText(rtfColor));
    if (FAILED(hr = StartElement(u"notes"))) return hr;
    std::u16string carried;
    // When RtfBinaryAsHex reports a rewrite, the text in `carried` is written; otherwise the notes
    // go out as given. m_writer is called directly because the text may be a std::u16string rather
    // than a BSTR.
    const bool rewritten = RtfBinaryAsHex(bn::com::bstrView(notes), carried);
    if (!m_writer.characters(rewritten ? std::u16string_view(carried) : bn::com::bstrView(notes))) return E_FAIL;
    return EndElement();
}

bool CDocumentWriter::PartMade(ITask* task, TaskPart part)
{
    return IsTaskPartMade(task, part);
}

HRESULT CDocumentWriter::WriteAttributes(ITask* task)
{
    // A topic whose attributes part was never made writes nothing and is not asked for the part.
    if (!PartMade(task, TaskPart::Attributes)) return S_OK;
    CComPtr<ITaskAttributes> attributes;
    HRESULT hr = task->get_Attributes(&attributes);
    if (FAILED(hr)) return hr;
    if (!attributes) return E_POINTER;
    CComBSTR name, value;
    // Any result other than S_OK ends the list, and the method still returns S_OK. Each pair
    // becomes an empty `attributes` element.
    for (hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
         hr = attributes->GetNextAttribute(&name, &value)) {
        ClearAttributes();
        AddAttribute(u"name", name);
        AddAttribute(u"value", value);
        if (FAILED(hr = StartElement(u"attributes")) || FAILED(hr = EndElement())) return hr;
        ClearAttributes();
        // The pair is released before the next call fills the same two strings.
        name.Empty();
        value.Empty();
    }
    return S_OK;
}

HRESULT CDocumentWriter::WriteAttachments(ITask* task)
{
    // In step with a host application the attachments are the host's files; otherwise the topic's.
    const bool sync = m_vbSyncMode == VARIANT_TRUE;
    CComPtr<IMMAttachments> records;
    CComPtr<IAttachments> attachments;
    // The part checked depends on the mode read earlier in WriteDocument, from the same
    // m_vbSyncMode that picks the interface below.
    if (!PartMade(task, sync ? TaskPart::MMAttachments : TaskPart::Attachments)) return S_OK;
    LONG count = 0;
    if (sync) {
        // An unavailable list or count writes no `attachments` element and does not fail the save.
        if (FAILED(task->get_MMAttachments(&records)) || !records || FAILED(records->Count(&count))) return S_OK;
    } else {
        if (FAILED(task->get_Attachments(&attachments)) || !attachments || FAILED(attachments->Count(&count)))
            return S_OK;
    }
    // No entries means no empty `attachments` element.
    if (count <= 0) return S_OK;

    ClearAttributes();
    HRESULT hr = StartElement(u"attachments");
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        std::u16string storedName;
        CComBSTR fileName;
        DATE modified = 0;
        if (sync) {
            CComBSTR location;
            LONG size = 0;
            // Results of both calls are ignored; a missing location then fails
            // StoreAttachmentFile.
            records->GetFileLocation(i, &location);
            records->GetProperties(i, &fileName, &size, &modified);
            if (FAILED(hr = StoreAttachmentFile(location, storedName))) {
                // A host file that is gone or unreadable ends this topic's attachments; a failing
                // archive fails the save.
                if (FAILED(m_stream.Failure())) return hr;
                // The `attachments` element is still closed after the loop, keeping the entries
                // written before this one.
                break;
            }
        } else {
            CComPtr<IAttachment> attachment;
            if (FAILED(hr = attachments->Item(i, &attachment))) return hr;
            if (!attachment) return E_POINTER;
            // In the topic's own mode, any failure to store an attachment fails the save.
            if (FAILED(hr = StoreAttachmentData(attachment, storedName))) return hr;
            attachment->get_FileName(&fileName);
            attachment->get_TimeModified(&modified);
        }
        ClearAttributes();
        AddAttribute(u"file_name", storedName);
        AddAttribute(u"attachment_name", fileName);
        AddAttribute(u"attachment_time_modified", AttachmentTimeToText(modified));
        if (FAILED(hr = StartElement(u"attachment")) || FAILED(hr = EndElement())) return hr;
    }
    return EndElement();
}

HRESULT CDocumentWriter::StoreEntry(const void* bytes, size_t size, std::u16string& storedName)
{
    // A fresh name on every save: stored names never survive from one save to the next.
    GUID guid;
    HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) return hr;
    storedName = bn::com::guidToString(guid);
    // The name is still made so the element can name the attachment.
    if (!m_stream.IsZipped()) return S_OK; // a bare document names its attachments but holds no bytes
    // The reader refuses larger entries, so writing one would make the document unreadable.
    if (size > CDocumentFile::MaxAttachmentSize) return E_FAIL;
    return m_stream.AddZipEntryFromMemory(CDocumentFile::AttachmentEntryName(storedName), bytes, size);
}

HRESULT CDocumentWriter::StoreAttachmentData(IAttachment* attachment, std::u16string& storedName)
{
    // A bare document does not fetch the buffer; it only gets a stored name.
    if (!m_stream.IsZipped()) return StoreEntry(nullptr, 0, storedName);
    BYTE* block = nullptr;
    UINT size = 0;
    const HRESULT hr = attachment->GetMemBuffer(&block, &size);
    if (FAILED(hr)) {
        // The block is freed on the failing path too, when the call still handed one over.
        if (block) GlobalFree(block);
        return hr;
    }
    // A null block with size zero passes on as an empty entry, which AddZipEntryFromMemory skips.
    if (!block && size > 0) return E_POINTER;
    const HRESULT stored = StoreEntry(block, size, storedName);
    if (block) GlobalFree(block);
    return stored;
}

// Checks go in order: an empty path, a failing stat or anything other than a regular file gives
// E_FAIL, and a file that cannot be opened gives E_ACCESSDENIED. A bare document still needs the
// file to pass those checks before it gets a name.
HRESULT CDocumentWriter::StoreAttachmentFile(BSTR path, std::u16string& storedName)
{
    const std::string file = bn::com::utf16ToUtf8(bn::com::bstrView(path));
    struct stat info {
    };
    if (file.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return E_FAIL;
    const ReadFile input(file.c_str());
    if (input.fd() < 0) return E_ACCESSDENIED;
    if (!m_stream.IsZipped()) return StoreEntry(nullptr, 0, storedName);
    // Example: a host file above MaxAttachmentSize returns E_FAIL while the stream's Failure() is
    // still S_OK. WriteAttachments then stops this topic's attachments and does not fail the save.
    if (uint64_t(info.st_size) > CDocumentFile::MaxAttachmentSize) return E_FAIL;
    std::vector<char> bytes;
    try {
        // The size is checked before allocating, and a failed allocation is reported as E_FAIL
        // instead of escaping as an exception.
        bytes.resize(size_t(info.st_size));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // A short or failed read gives E_ACCESSDENIED, the same as a file that would not open.
    if (!bn::win::readAll(input.fd(), bytes.data(), bytes.size())) return E_ACCESSDENIED;
    return StoreEntry(bytes.data(), bytes.size(), storedName);
}
