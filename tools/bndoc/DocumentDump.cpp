// The model to JSON.
#include "bndoc/DocumentJson.h"
#include "bndoc/JsonWriter.h"

#include "Brennic/core/CAttachment.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <QCryptographicHash>
#include <QString>

#include <unordered_map>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Only VARIANT_TRUE counts; another non-zero value such as 1 is written as false.
bool isTrue(VARIANT_BOOL value)
{
    return value == VARIANT_TRUE;
}

void writeText(JsonWriter& json, const char* key, const CComBSTR& text)
{
    json.Key(key);
    json.String(text.view());
}

// Without properties, or when a getter fails, the members are written as empty strings, so the
// object always has all eight keys.
void writeProperties(JsonWriter& json, IDocumentProperties* properties)
{
    CComBSTR name, description, subject, author, manager, company, category, keywords;
    if (properties) {
        properties->get_Name(&name);
        properties->get_Description(&description);
        properties->get_Subject(&subject);
        properties->get_Author(&author);
        properties->get_Manager(&manager);
        properties->get_Company(&company);
        properties->get_Category(&category);
        properties->get_Keywords(&keywords);
    }
    json.BeginObject();
    writeText(json, "name", name);
    writeText(json, "description", description);
    writeText(json, "subject", subject);
    writeText(json, "author", author);
    writeText(json, "manager", manager);
    writeText(json, "company", company);
    writeText(json, "category", category);
    writeText(json, "keywords", keywords);
    json.EndObject();
}

void writeFont(JsonWriter& json, ITask* task)
{
    CComBSTR name;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE;
    BYTE alpha = 0;
    json.Key("font");
    // Anything but S_OK, S_FALSE included, is written as null, which DocumentFromJson reads as a
    // topic without a font of its own.
    if (task->GetFontConverted(&name, &height, &back, &fore, &bold, &italic, &underline, &alpha) != S_OK) {
        json.Null(); // the topic has no font
        return;
    }
    json.BeginObject();
    writeText(json, "name", name);
    json.Key("height");
    json.Integer(height);
    json.Key("back");
    json.Integer(back);
    json.Key("fore");
    json.Integer(fore);
    json.Key("bold");
    json.Bool(isTrue(bold));
    json.Key("italic");
    json.Bool(isTrue(italic));
    json.Key("underline");
    json.Bool(isTrue(underline));
    json.Key("alpha");
    json.Integer(alpha);
    json.EndObject();
}

// The note object is always written; without a note every member is empty or 0.
void writeNote(JsonWriter& json, ITask* task)
{
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    CComBSTR rtf, tabletData, vectorData;
    LONG rtfColor = 0, penWidth = 0, penColor = 0, fillColor = 0;
    if (note) {
        note->get_Notes(&rtf);
        note->get_NotesRtfColor(&rtfColor);
        note->get_TabletDataNotes(&tabletData);
        note->GetVectorGraphicsData(&vectorData);
        note->GetTabletInfoNotes(&penWidth, &penColor, &fillColor);
    }
    json.Key("note");
    json.BeginObject();
    writeText(json, "rtf", rtf);
    json.Key("rtfColor");
    json.Integer(rtfColor);
    writeText(json, "tabletData", tabletData);
    writeText(json, "vectorData", vectorData);
    json.Key("penWidth");
    json.Integer(penWidth);
    json.Key("penColor");
    json.Integer(penColor);
    json.Key("fillColor");
    json.Integer(fillColor);
    json.EndObject();
}

void writeAttributes(JsonWriter& json, ITask* task)
{
    json.Key("attributes");
    json.BeginArray();
    CComPtr<ITaskAttributes> attributes;
    if (SUCCEEDED(task->get_Attributes(&attributes)) && attributes) {
        CComBSTR name, value;
        // The walk ends at the first result other than S_OK, whether S_FALSE or an error.
        for (HRESULT hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
             hr = attributes->GetNextAttribute(&name, &value)) {
            json.BeginArray(true);
            json.String(name.view());
            json.String(value.view());
            json.EndArray();
            // Each call writes a new string into the out parameter without freeing the old one, so
            // both are emptied before the next call.
            name.Empty();
            value.Empty();
        }
    }
    json.EndArray();
}

// The SHA-256 of an attachment's bytes, in hexadecimal. Attachments that share their bytes (many
// named one entry of a map) are hashed once: the dump takes the time of the bytes there are, not of
// as many copies as there are attachments.
QString digestOf(IAttachment* attachment)
{
    // Only the concrete CAttachment exposes its bytes directly; any other implementation goes
    // through GetMemBuffer below.
    if (const auto* own = dynamic_cast<const CAttachment*>(attachment)) {
        // Keyed by the address of the bytes and kept for the life of the process, so the same
        // bytes in several attachments are hashed once.
        static std::unordered_map<const void*, QString> digests; // bytes stay held for the dump
        const AttachmentBytes& bytes = own->Bytes();
        // No bytes hashes as an empty input, the same digest the fallback gives for a failed
        // GetMemBuffer.
        if (!bytes.Data()) return QString::fromLatin1(QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex());
        // try_emplace adds an empty entry only for a new address; added tells whether it still
        // needs hashing.
        auto [it, added] = digests.try_emplace(bytes.Data());
        if (added)
            it->second = QString::fromLatin1(
                QCryptographicHash::hash(QByteArrayView(static_cast<const char*>(bytes.Data()), qsizetype(bytes.Size())),
                                         QCryptographicHash::Sha256)
                    .toHex());
        return it->second;
    }
    BYTE* block = nullptr;
    UINT length = 0;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A failed GetMemBuffer hashes nothing; a block it did hand out is freed with GlobalFree
    // either way.
    if (SUCCEEDED(attachment->GetMemBuffer(&block, &length)) && block)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(block), qsizetype(length)));
    if (block) GlobalFree(block);
    return QString::fromLatin1(hash.result().toHex());
}

void writeAttachments(JsonWriter& json, ITask* task)
{
    json.Key("attachments");
    json.BeginArray();
    CComPtr<IAttachments> attachments;
    LONG count = 0;
    // Without a collection, count stays 0 and the array is written empty.
    if (SUCCEEDED(task->get_Attachments(&attachments)) && attachments) attachments->Count(&count);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAttachment> attachment;
        // An item that cannot be fetched is skipped, so the array can be shorter than count.
        if (FAILED(attachments->Item(i, &attachment)) || !attachment) continue;
        CComBSTR name;
        DATE time = 0;
        LONG size = 0;
        attachment->get_FileName(&name);
        attachment->get_TimeModified(&time);
        attachment->FileSize(&size);
        json.BeginObject();
        writeText(json, "name", name);
        json.Key("time");
        // The bytes themselves are not written; size and sha256 stand for them, and the builder
        // reads neither.
        json.Number(time);
        json.Key("size");
        json.Integer(size);
        json.Key("sha256");
        json.String(digestOf(attachment).toStdU16String());
        json.EndObject();
    }
    json.EndArray();
}

// Declared ahead because writeTask and writeTasks call each other, one call per level.
void writeTasks(JsonWriter& json, ITaskList* list);
void writeFields(JsonWriter& json, ITask* task);

void writeTask(JsonWriter& json, ITask* task)
{
    json.BeginObject();
    writeFields(json, task);
    json.Key("subtasks");
    CComPtr<ITaskList> subtasks;
    // A failed get_Subtasks leaves the list null, which writeTasks writes as [].
    task->get_Subtasks(&subtasks);
    writeTasks(json, subtasks); // one call per level: the model holds no topic deeper than MaxTaskDepth
    json.EndObject();
}

// A topic's own members; its texts are let go before its subtopics are written.
void writeFields(JsonWriter& json, ITask* task)
{
    CComBSTR name, resources, categories, tabletData, link, linkName, linkArgs;
    BNPriority priority = prNone;
    DATE start = 0, end = 0;
    double duration = 0;
    BNDurationUnit unit = duHour;
    LONG complete = 0, fillColor = 0, penWidth = 0;
    INT transparency = 0;
    VARIANT_BOOL expanded = VARIANT_FALSE, strikeOut = VARIANT_FALSE, isTablet = VARIANT_FALSE;
    VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_FALSE;
    // Getter results are not checked; a failed one leaves the default set above.
    task->get_Name(&name);
    task->get_Priority(&priority);
    task->get_StartDate(&start);
    task->get_EndDate(&end);
    task->get_Duration(&duration);
    task->get_DurationUnit(&unit);
    task->get_PercentComplete(&complete);
    task->get_Resources(&resources);
    task->get_Categories(&categories);
    task->get_IsExpanded(&expanded);
    task->get_StrikeOut(&strikeOut);
    task->get_FillColor(&fillColor);
    task->get_Transparency(&transparency);
    task->get_IsTabletTask(&isTablet);
    task->get_TabletData(&tabletData);
    task->get_PenWidth(&penWidth);
    task->GetHyperlink(&link, &linkName, &linkArgs);
    task->GetLockInfo(&locked, &notesLocked, nullptr); // the password stays inside

    // DocumentFromJson reads members by key, so this order does not decide the order it applies
    // them in.
    writeText(json, "name", name);
    json.Key("priority");
    json.Integer(priority);
    json.Key("start");
    json.Number(start);
    json.Key("end");
    json.Number(end);
    json.Key("duration");
    json.Number(duration);
    json.Key("durationUnit");
    json.Integer(unit);
    json.Key("complete");
    json.Integer(complete);
    writeText(json, "resources", resources);
    writeText(json, "categories", categories);
    json.Key("expanded");
    json.Bool(isTrue(expanded));
    json.Key("strikeOut");
    json.Bool(isTrue(strikeOut));
    json.Key("fillColor");
    json.Integer(fillColor);
    json.Key("transparency");
    json.Integer(transparency);
    writeFont(json, task);
    json.Key("isTablet");
    json.Bool(isTrue(isTablet));
    writeText(json, "tabletData", tabletData);
    json.Key("penWidth");
    json.Integer(penWidth);
    json.Key("hyperlink");
    json.BeginObject();
    writeText(json, "link", link);
    writeText(json, "name", linkName);
    writeText(json, "args", linkArgs);
    json.EndObject();
    json.Key("locked");
    json.Bool(isTrue(locked));
    json.Key("notesLocked");
    json.Bool(isTrue(notesLocked));
    writeNote(json, task);
    writeAttributes(json, task);
    writeAttachments(json, task);
}

void writeTasks(JsonWriter& json, ITaskList* list)
{
    json.BeginArray();
    LONG count = 0;
    if (list) list->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        // A topic that cannot be fetched is left out.
        if (SUCCEEDED(list->get_Tasks(i, &task)) && task) writeTask(json, task);
    }
    json.EndArray();
}

} // namespace

namespace
{

// Both keys are always written; a host without properties or tree gives empty strings and [].
void writeDocument(JsonWriter& json, IDocumentData* host)
{
    json.BeginObject();
    json.Key("properties");
    CComPtr<IDocumentProperties> properties;
    host->get_Properties(&properties);
    writeProperties(json, properties);
    json.Key("tasks");
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> roots;
    if (SUCCEEDED(host->get_TaskTree(&tree)) && tree) tree->get_RootTasks(&roots);
    writeTasks(json, roots);
    json.EndObject();
}

} // namespace

// Collects the text in the writer and returns it.
std::string DocumentToJson(IDocumentData* host)
{
    JsonWriter json;
    writeDocument(json, host);
    return json.Text();
}

// Same document, written through out; Flush is called after the document is closed.
void WriteDocumentJson(IDocumentData* host, const std::function<void(std::string_view)>& out)
{
    JsonWriter json(out);
    writeDocument(json, host);
    json.Flush();
}
