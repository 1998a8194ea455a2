// JSON to the model, through ITaskTree, ITask and the objects they hand out, in the order a user
// would set things: the font before what it resets (strike-out, fill colour, transparency).
#include "bndoc/DocumentJson.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// COM booleans are VARIANT_TRUE (-1) and VARIANT_FALSE (0), so a plain conversion of true, which
// gives 1, would not match.
VARIANT_BOOL toVariantBool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Reads the members of one JSON object with their types checked; the first mistake is kept with
// the path of the member.
class Reader
{
  public:
    // error is shared by reference with the Builder and the caller, so it must outlive the Reader;
    // path is the prefix for messages.
    Reader(const QJsonObject& object, std::string path, std::string& error)
        : m_object(object), m_path(std::move(path)), m_error(error)
    {
    }

    bool Has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    // A missing key reads as undefined rather than null, so this is true only for a member written
    // as null.
    bool IsNull(const char* key) const { return m_object.value(QLatin1String(key)).isNull(); }

    std::optional<double> Number(const char* key) const
    {
        // An absent member gives nullopt with no error; only a member of the wrong type records
        // one.
        if (!Has(key)) return std::nullopt;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isDouble()) return Fail(key, "a number");
        return v.toDouble();
    }
    // An integer in the 32-bit range (colours up to 0xFFFFFFFF as well).
    std::optional<LONG> Integer(const char* key) const
    {
        const std::optional<double> d = Number(key);
        if (!d) return std::nullopt;
        // Rejects fractions and out-of-range values such as 2.5 or 5e9; values above 2147483647
        // wrap through int64_t, so 4294967295 becomes -1 and 3000000000 becomes -1294967296.
        if (*d != std::floor(*d) || *d < -2147483648.0 || *d > 4294967295.0) return Fail(key, "an integer");
        return static_cast<LONG>(static_cast<int64_t>(*d));
    }
    std::optional<bool> Bool(const char* key) const
    {
        if (!Has(key)) return std::nullopt;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isBool()) return Fail(key, "true or false");
        return v.toBool();
    }
    std::optional<CComBSTR> Text(const char* key) const
    {
        if (!Has(key)) return std::nullopt;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isString()) return Fail(key, "a string");
        return CComBSTR(v.toString().toStdU16String());
    }
    std::optional<QJsonObject> Object(const char* key) const
    {
        if (!Has(key)) return std::nullopt;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isObject()) return Fail(key, "an object");
        return v.toObject();
    }
    std::optional<QJsonArray> Array(const char* key) const
    {
        if (!Has(key)) return std::nullopt;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isArray()) return Fail(key, "an array");
        return v.toArray();
    }
    // The root Reader has an empty path, so its members read as "tasks"; nested ones read as
    // "tasks[0].font.height".
    std::string Path(const char* key) const { return m_path.empty() ? key : m_path + "." + key; }
    bool Failed() const { return !m_error.empty(); }

  private:
    // Returning nullopt_t lets every optional accessor end with return Fail(...); only the first
    // error is kept and later ones are dropped.
    std::nullopt_t Fail(const char* key, const char* expected) const
    {
        if (m_error.empty()) m_error = Path(key) + ": expected " + expected;
        return std::nullopt;
    }

    QJsonObject m_object;
    std::string m_path;
    std::string& m_error;
};

// Applies parsed JSON to the model, writing failures into the same string the Readers use, so the
// first failure from either wins.
class Builder
{
  public:
    Builder(const std::filesystem::path& baseFolder, std::string& error) : m_baseFolder(baseFolder), m_error(error) {}

    // Only members present in the JSON are set; absent ones keep the host's values, and the
    // setters' results are not checked.
    bool Properties(const QJsonObject& object, IDocumentProperties* properties)
    {
        const Reader r(object, "properties", m_error);
        using Setter = HRESULT (IDocumentProperties::*)(BSTR);
        const std::pair<const char*, Setter> setters[] = {
            {"name", &IDocumentProperties::put_Name},         {"description", &IDocumentProperties::put_Description},
            {"subject", &IDocumentProperties::put_Subject},   {"author", &IDocumentProperties::put_Author},
            {"manager", &IDocumentProperties::put_Manager},   {"company", &IDocumentProperties::put_Company},
            {"category", &IDocumentProperties::put_Category}, {"keywords", &IDocumentProperties::put_Keywords},
        };
        for (const auto& [key, setter] : setters)
            if (auto text = r.Text(key)) (properties->*setter)(*text);
        // False once any error is recorded, for instance a mistyped member such as "author": 5.
        return !r.Failed();
    }

    // Stops at the first bad item without removing topics already added, so earlier siblings stay
    // in the model.
    bool Tasks(const QJsonArray& tasks, ITaskList* list, const std::string& path)
    {
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            const std::string itemPath = path + "[" + std::to_string(i) + "]";
            if (!tasks[i].isObject()) return Fail(itemPath + ": expected an object");
            if (!Task(tasks[i].toObject(), list, itemPath)) return false;
        }
        return true;
    }

  private:
    // Returns false so callers can write return Fail(...).
    bool Fail(std::string message)
    {
        if (m_error.empty()) m_error = std::move(message);
        return false;
    }

    bool Task(const QJsonObject& object, ITaskList* list, const std::string& path)
    {
        const Reader r(object, path, m_error);
        // A topic without a name gets an empty one.
        const CComBSTR name = r.Text("name").value_or(CComBSTR(u""));
        CComPtr<ITask> task;
        // A failed Add stops this topic and its subtopics; nothing else is applied to it.
        if (FAILED(list->Add(-1, name, &task)) || !task) return Fail(path + ": the topic cannot be added");

        if (auto v = r.Integer("priority")) task->put_Priority(BNPriority(*v));
        // A date the model refuses could not be saved: say so rather than lose it.
        if (auto v = r.Number("start"); v && FAILED(task->put_StartDate(*v)))
            Fail(r.Path("start") + ": not a date of the years 100 to 9999");
        if (auto v = r.Number("end"); v && FAILED(task->put_EndDate(*v)))
            Fail(r.Path("end") + ": not a date of the years 100 to 9999");
        // Apart from the two dates, setter results are not checked.
        if (auto v = r.Number("duration")) task->put_Duration(*v);
        if (auto v = r.Integer("durationUnit")) task->put_DurationUnit(BNDurationUnit(*v));
        if (auto v = r.Integer("complete")) task->put_PercentComplete(*v);
        if (auto v = r.Text("resources")) task->put_Resources(*v);
        if (auto v = r.Text("categories")) task->put_Categories(*v);
        if (auto v = r.Bool("isTablet")) task->put_IsTabletTask(toVariantBool(*v));
        if (auto v = r.Text("tabletData")) task->put_TabletData(*v);
        if (auto v = r.Integer("penWidth")) task->put_PenWidth(*v);
        if (auto v = r.Object("hyperlink")) Hyperlink(*v, task, r.Path("hyperlink"));
        // A dump writes null for a topic without a font of its own: it keeps none.
        if (!r.IsNull("font"))
            if (auto v = r.Object("font")) Font(*v, task, r.Path("font"));
        if (auto v = r.Bool("strikeOut")) task->put_StrikeOut(toVariantBool(*v));
        if (auto v = r.Integer("fillColor")) task->put_FillColor(*v);
        if (auto v = r.Integer("transparency")) task->put_Transparency(*v);
        if (auto v = r.Bool("expanded")) task->put_IsExpanded(toVariantBool(*v));
        // Lock reads the lock members from this topic's own Reader, since they are not nested in
        // an object of their own.
        Lock(r, task);
        if (auto v = r.Object("note")) Note(*v, task, r.Path("note"));
        if (auto v = r.Array("attributes")) Attributes(*v, task, r.Path("attributes"));
        if (auto v = r.Array("attachments")) Attachments(*v, task, r.Path("attachments"));
        // A mistyped member does not stop the others from being applied, but it does stop the
        // descent: no subtopic is added under a topic that had an error.
        if (!m_error.empty()) return false;
        // One call per level. That stays within the stack: the JSON parser refuses text nested more
        // than 1024 containers deep (two per topic), and the model adds no topic deeper than MaxTaskDepth.
        if (auto v = r.Array("subtasks")) {
            CComPtr<ITaskList> subtasks;
            if (FAILED(task->get_Subtasks(&subtasks)) || !subtasks)
                return Fail(path + ": the subtopics cannot be reached");
            // The subtopics' result is this topic's result, so a failure deep in the tree makes
            // every level above it return false.
            return Tasks(*v, subtasks, r.Path("subtasks"));
        }
        return m_error.empty();
    }

    // SetHyperlink takes all three parts at once, so the current ones are read first and only the
    // members present replace them.
    void Hyperlink(const QJsonObject& object, ITask* task, const std::string& path)
    {
        const Reader r(object, path, m_error);
        CComBSTR link, name, args;
        task->GetHyperlink(&link, &name, &args);
        task->SetHyperlink(r.Text("link").value_or(link), r.Text("name").value_or(name), r.Text("args").value_or(args));
    }

    // Same merge as Hyperlink: each font member missing from the JSON keeps the value
    // GetFontConverted returned.
    void Font(const QJsonObject& object, ITask* task, const std::string& path)
    {
        const Reader r(object, path, m_error);
        CComBSTR name;
        LONG height = 0, back = 0, fore = 0;
        VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE;
        BYTE alpha = 255;
        task->GetFontConverted(&name, &height, &back, &fore, &bold, &italic, &underline, &alpha);
        auto flag = [&](const char* key, VARIANT_BOOL current) {
            const std::optional<bool> v = r.Bool(key);
            return v ? toVariantBool(*v) : current;
        };
        // Alpha keeps its low byte only: 300 gives 44 and -1 gives 255.
        task->SetFontConverted(r.Text("name").value_or(name), r.Integer("height").value_or(height),
                               r.Integer("back").value_or(back), r.Integer("fore").value_or(fore), flag("bold", bold),
                               flag("italic", italic), flag("underline", underline),
                               BYTE(r.Integer("alpha").value_or(alpha) & 0xFF));
    }

    void Lock(const Reader& r, ITask* task)
    {
        // Without any of the three members, no lock call is made at all.
        if (!r.Has("locked") && !r.Has("notesLocked") && !r.Has("password")) return;
        VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_FALSE;
        CComBSTR password;
        task->GetLockInfo(&locked, &notesLocked, &password);
        const std::optional<bool> l = r.Bool("locked");
        const std::optional<bool> n = r.Bool("notesLocked");
        // A missing password keeps the current one; the dump never writes one, so rebuilding from
        // a dump keeps whatever password the new topic already has.
        task->SetLockInfo(l ? toVariantBool(*l) : locked, n ? toVariantBool(*n) : notesLocked,
                          r.Text("password").value_or(password));
    }

    void Note(const QJsonObject& object, ITask* task, const std::string& path)
    {
        CComPtr<ITaskNote> note;
        // A topic without a note skips these members with no error.
        if (FAILED(task->get_Note(&note)) || !note) return;
        const Reader r(object, path, m_error);
        // Results are not checked, so a note that refuses a member, for instance with E_NOTIMPL,
        // leaves it unset without a message.
        if (auto v = r.Text("rtf")) note->put_Notes(*v);
        if (auto v = r.Integer("rtfColor")) note->put_NotesRtfColor(*v);
        if (auto v = r.Text("tabletData")) note->put_TabletDataNotes(*v);
        if (auto v = r.Text("vectorData")) note->SetVectorGraphicsData(*v);
        // The pen values go in one call, so the current ones are read first and only the members
        // given replace them.
        if (r.Has("penWidth") || r.Has("penColor") || r.Has("fillColor")) {
            LONG width = 0, color = 0, fill = 0;
            note->GetTabletInfoNotes(&width, &color, &fill);
            note->SetTabletInfoNotes(r.Integer("penWidth").value_or(width), r.Integer("penColor").value_or(color),
                                     r.Integer("fillColor").value_or(fill));
        }
    }

    void Attributes(const QJsonArray& pairs, ITask* task, const std::string& path)
    {
        CComPtr<ITaskAttributes> attributes;
        if (FAILED(task->get_Attributes(&attributes)) || !attributes) return;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            // toArray on a non-array gives an empty array, so the check below catches it by size
            // as well.
            const QJsonArray pair = pairs[i].toArray();
            if (!pairs[i].isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
                // Pairs before this one are already set and stay.
                Fail(path + "[" + std::to_string(i) + "]: expected [name, value]");
                return;
            }
            attributes->SetAttribute(CComBSTR(pair[0].toString().toStdU16String()),
                                     CComBSTR(pair[1].toString().toStdU16String()));
        }
    }

    // A relative file is taken from the base folder; std::filesystem makes an absolute one replace
    // the folder.
    void Attachments(const QJsonArray& items, ITask* task, const std::string& path)
    {
        CComPtr<IAttachments> attachments;
        if (FAILED(task->get_Attachments(&attachments)) || !attachments) return;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const std::string itemPath = path + "[" + std::to_string(i) + "]";
            if (!items[i].isObject()) {
                Fail(itemPath + ": expected an object");
                return;
            }
            const Reader r(items[i].toObject(), itemPath, m_error);
            QByteArray bytes;
            if (auto file = r.Text("file")) {
                const std::filesystem::path source = m_baseFolder / std::filesystem::path(file->view());
                QFile input(QString::fromStdString(source.string()));
                // The file is read before Add, so an unreadable file adds no attachment.
                if (!input.open(QIODevice::ReadOnly)) {
                    Fail(r.Path("file") + ": cannot read " + source.string());
                    return;
                }
                bytes = input.readAll();
            }
            CComPtr<IAttachment> attachment;
            if (FAILED(attachments->Add(&attachment)) || !attachment) {
                Fail(itemPath + ": the attachment cannot be added");
                return;
            }
            if (auto name = r.Text("name")) attachment->put_FileName(*name);
            if (auto time = r.Number("time")) attachment->put_TimeModified(*time);
            // An empty or absent file leaves the attachment without bytes.
            if (!bytes.isEmpty())
                attachment->AttachMemBuffer(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        }
    }

    std::filesystem::path m_baseFolder;
    std::string& m_error;
};

} // namespace

// Parses the whole text first, then fills properties and then topics; a section that is absent is
// skipped.
bool DocumentFromJson(const std::string& json, IDocumentData* host, const std::filesystem::path& baseFolder,
                      std::string& error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &parseError);
    if (document.isNull() || !document.isObject()) {
        // A parse failure carries Qt's message; valid JSON that is not an object, such as [1],
        // gets "expected an object".
        error = document.isNull() ? "not JSON: " + parseError.errorString().toStdString() : "expected an object";
        return false;
    }
    const Reader root(document.object(), "", error);
    Builder builder(baseFolder, error);
    if (auto properties = root.Object("properties")) {
        CComPtr<IDocumentProperties> target;
        if (FAILED(host->get_Properties(&target)) || !target) {
            error = "the host has no document properties";
            return false;
        }
        if (!builder.Properties(*properties, target)) return false;
    }
    if (auto tasks = root.Array("tasks")) {
        CComPtr<ITaskTree> tree;
        CComPtr<ITaskList> roots;
        if (FAILED(host->get_TaskTree(&tree)) || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots) {
            error = "the host has no topic tree";
            return false;
        }
        if (!builder.Tasks(*tasks, roots, "tasks")) return false;
    }
    // A mistyped section is left out by the root Reader but recorded, so {"tasks": 5} ends here
    // with "tasks: expected an array" and false.
    return error.empty();
}
