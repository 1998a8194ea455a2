/*
 * Holds the settings and the watched maps for both processes. Settings come from registry DWORDs
 * through the kSettings table. The list file is read through AlarmFileList, and in the notifier's
 * form each listed zipped map is walked depth-first, collecting its topics marked Alarm=TRUE with
 * their place in the tree. Changes to the list go through ChangeFileList: it takes the named lock,
 * reads the file again, applies one change, keeps a damaged file aside and writes. ReadTask
 * depends on m_place, m_today and the per-map counters that ReadDocument resets.
 */
#include "Addins/Alarm/common/CAlarmConfig.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/DateText.h"
#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "common/TextToULong.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Key.h"
#include "platform/win/NamedMutex.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// The settings in the order they are read and written; the add-in reads the first five.
struct Setting {
    const char16_t* name;
    DWORD CAlarmConfig::*field;
};
// The order matters: ReadSettings in the add-in's form reads only the first kAddInSettings
// entries.
constexpr Setting kSettings[] = {
    {u"Before_Due_Date", &CAlarmConfig::Before_Due_Date},
    {u"Count_Of_Days", &CAlarmConfig::Count_Of_Days},
    {u"Refresh_Every_Minutes", &CAlarmConfig::Refresh_Every_Minutes},
    {u"Show_Alarm_Sec", &CAlarmConfig::Show_Alarm_Sec},
    {u"Auto_Alarm", &CAlarmConfig::Auto_Alarm},
    {u"Hot_key", &CAlarmConfig::Hot_key},
    {u"Transparency", &CAlarmConfig::Transparency},
    {u"For_Individual", &CAlarmConfig::For_Individual},
};
constexpr size_t kAddInSettings = 5;

// The other process may hold the list's lock while it writes the file: a short wait, never a hang.
constexpr std::chrono::milliseconds kLockWait{3000};

int CappedMs(uint64_t ms)
{
    // Both callers pass at most a DWORD times 60000, so the product cannot overflow 64 bits. The
    // cap keeps 35,792 minutes or more, and 2,147,484 seconds or more, at INT32_MAX.
    return int(std::min<uint64_t>(ms, uint64_t(CAlarmConfig::MaxTimerMs)));
}

std::u16string OneLine(std::u16string text)
{
    // Line breaks in a map's name become spaces, so the description shows on a single line.
    std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    return text;
}

} // namespace

CAlarmConfig::CAlarmConfig(Form form, Start start) : m_form(form)
{
    if (start == Start::Load)
        LoadFileList();
    else if (start == Start::SettingsOnly)
        ReadSettings();
}

int CAlarmConfig::RefreshPeriodMs() const
{
    if (!Auto_Alarm) return 0;
    // For example, the default 60 minutes gives 3,600,000 ms.
    const uint64_t minutes = Refresh_Every_Minutes ? Refresh_Every_Minutes : 60;
    return CappedMs(minutes * 60000);
}

int CAlarmConfig::ShowAlarmMs() const
{
    return CappedMs(uint64_t(Show_Alarm_Sec) * 1000);
}

void CAlarmConfig::ReadSettings()
{
    bn::reg::Key key;
    if (key.open(HKEY_CURRENT_USER, SettingsKey, KEY_READ) != ERROR_SUCCESS) return;
    // A missing key leaves every field at its current value.
    const size_t count = m_form == Form::AddIn ? kAddInSettings : std::size(kSettings);
    for (size_t i = 0; i < count; ++i) {
        const std::u16string name(kSettings[i].name);
        DWORD type = 0, size = 0;
        // This first query passes no buffer, so it only learns the value's size. Anything wider
        // than a DWORD is skipped and leaves its field untouched.
        if (RegQueryValueEx(key.handle(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            size > sizeof(DWORD))
            continue;
        // As a 4-byte buffer takes it: a shorter value replaces the low bytes only.
        DWORD& field = this->*kSettings[i].field;
        BYTE bytes[sizeof(DWORD)];
        // The buffer starts as the field's bytes, low byte first. For example, with a field of
        // 0x0102, a 1-byte value 0xFF gives 0x01FF.
        for (size_t b = 0; b < sizeof bytes; ++b)
            bytes[b] = BYTE(field >> (8 * b));
        if (RegQueryValueEx(key.handle(), name.c_str(), nullptr, &type, bytes, &size) != ERROR_SUCCESS) continue;
        field = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    }
}

bool CAlarmConfig::WriteSettings() const
{
    bn::reg::Key key;
    if (key.create(HKEY_CURRENT_USER, SettingsKey) != ERROR_SUCCESS) return false;
    bool written = true;
    for (const Setting& setting : kSettings)
        written = key.setDword(setting.name, this->*setting.field) == ERROR_SUCCESS && written;
    return written;
}

void CAlarmConfig::LoadFileList()
{
    ReadSettings();
    ReadWatchedMaps(AlarmFileList::FilePath(), AlarmClock::Today());
}

void CAlarmConfig::ReadWatchedMaps(const std::filesystem::path& file, DATE today, const std::stop_token& stop)
{
    // The lists are cleared before reading, so a stop request leaves only the maps read so far.
    m_files.clear();
    m_topics.clear();
    AlarmFileList::Content list = AlarmFileList::Load(file);
    m_damage = list.damage;
    m_today = today;
    for (std::u16string& path : list.paths) {
        if (stop.stop_requested()) return;
        AlarmFileEntry entry;
        entry.path = std::move(path);
        if (m_form == Form::Notifier) {
            // In the add-in's form no map is opened, and the entries carry the paths alone.
            if (ReadDocument(entry.path)) {
                entry.alarmTopicCount = m_currentCount;
                entry.description = m_currentDescription;
            } else {
                // A failed map adds no topics and keeps its place in the list; its description is
                // the reason from m_problem.
                entry.description = m_problem;
            }
        }
        m_files.push_back(std::move(entry));
    }
}

void CAlarmConfig::TakeWatchedMaps(CAlarmConfig&& read)
{
    // m_today and every setting stay this object's own.
    m_files = std::move(read.m_files);
    m_topics = std::move(read.m_topics);
    m_damage = read.m_damage;
}

bool CAlarmConfig::SaveFileList() const
{
    std::vector<std::u16string> paths;
    for (const AlarmFileEntry& entry : m_files)
        paths.push_back(entry.path);
    return AlarmFileList::Write(AlarmFileList::FilePath(), paths) == 0;
}

template <class Change> bool CAlarmConfig::ChangeFileList(Change change)
{
    // Both are reset first, so KeptList and ListFull tell about this call only.
    m_kept.clear();
    m_full = false;
    bn::win::NamedMutex mutex(ListLockName);
    bn::win::NamedMutexGuard guard(mutex, kLockWait);
    // When the lock cannot be had within kLockWait, nothing is read or written.
    if (!guard.owns()) return false;
    const std::filesystem::path file = AlarmFileList::FilePath();
    // The file is read again under the lock, so a path the other process added since the last read
    // is kept.
    AlarmFileList::Content list = AlarmFileList::Load(file);
    m_damage = list.damage;
    const bool damaged = list.damage != AlarmFileList::Damage::None;
    // What was read of a damaged file may take more room in the writer's form than it did there.
    if (damaged) list.paths.resize(AlarmFileList::Fitting(list.paths));
    // An unchanged whole list needs no write. A damaged one goes on and is written, even
    // unchanged, so it gets repaired.
    if (!change(list.paths) && !damaged) return true;
    if (AlarmFileList::Fitting(list.paths) < list.paths.size()) {
        m_full = true;
        return false;
    }
    // The damaged file is moved aside before Write, so it is never written over; if the move
    // fails, nothing is written.
    if (damaged && !AlarmFileList::KeepAside(file, m_kept)) return false;
    return AlarmFileList::Write(file, list.paths) == 0;
}

bool CAlarmConfig::AddToFileList(const std::u16string& path)
{
    return ChangeFileList([&path](std::vector<std::u16string>& paths) {
        // Returning false when the path is already listed means no write, and the call reports
        // true unless the file was damaged.
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) return false;
        paths.push_back(path);
        return true;
    });
}

bool CAlarmConfig::RemoveFromFileList(const std::u16string& path)
{
    return ChangeFileList([&path](std::vector<std::u16string>& paths) {
        // Every equal entry is removed, not only the first.
        return std::erase(paths, path) != 0;
    });
}

bool CAlarmConfig::RepairFileList()
{
    // This change never alters the list, so only a damaged file leads to a write.
    return ChangeFileList([](std::vector<std::u16string>&) { return false; });
}

bool CAlarmConfig::AddDocument(const std::u16string& path, AlarmFileEntry& entry)
{
    // The topic count is remembered so the topic list can be cut back to it when the read fails.
    const size_t topics = m_topics.size();
    // Undated topics of this map are taken as due today.
    m_today = AlarmClock::Today();
    if (!ReadDocument(path)) {
        m_topics.resize(topics);
        return false;
    }
    entry = AlarmFileEntry{path, m_currentCount, m_currentDescription};
    m_files.push_back(entry);
    return true;
}

bool CAlarmConfig::ReadDocumentTasks(const std::u16string& path)
{
    m_today = AlarmClock::Today();
    return ReadDocument(path);
}

bool CAlarmConfig::ReadDocument(const std::u16string& path)
{
    // The per-map results are reset, so a failed read leaves no description or count from an
    // earlier map.
    m_currentDescription.clear();
    m_currentCount = 0;
    m_problem.clear();
    std::error_code error;
    // With the error_code overload, a failing check does not throw; it counts as a missing file.
    if (!std::filesystem::exists(std::filesystem::path(bn::com::utf16ToUtf8(path)), error)) {
        m_problem = NotFound;
        return false;
    }
    // Only the zipped form is watched; a plain map is not even parsed.
    CDocumentFile file;
    if (!CDocumentFile::IsZipContainer(path) || !file.Open(path) || !file.IsZipped()) {
        // The reason from CDocumentFile is used when it gives one, and NotAMap otherwise.
        m_problem = file.Problem().empty() ? std::u16string(NotAMap) : file.Problem();
        return false;
    }
    // Every element of a `tasks` element is a topic of the root list, as the program reads it.
    LONG root = 0;
    for (const pugi::xml_node project : file.Document().children()) {
        if (std::strcmp(project.name(), "project") != 0) continue;
        for (const pugi::xml_node tasks : project.children()) {
            if (std::strcmp(tasks.name(), "tasks") != 0) continue;
            m_currentDescription = OneLine(bn::com::utf8ToUtf16(tasks.attribute("name").value()));
            for (const pugi::xml_node task : tasks.children()) {
                if (task.type() != pugi::node_element) continue;
                // root keeps counting across every tasks element, so root topics are numbered
                // through the whole map. Example: a second tasks list after one with 3 topics
                // starts at 3.
                m_place.assign(1, root++);
                ReadTask(task, path);
            }
        }
    }
    return true;
}

void CAlarmConfig::ReadTask(const pugi::xml_node& task, const std::u16string& path)
{
    bool marked = false;
    LONG subtopic = 0;
    for (const pugi::xml_node child : task.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = CDocumentFile::BaseName(child);
        if (name == "attributes") {
            marked = marked || IsAlarmAttribute(child);
        } else if (name == "task") {
            // Only children named task advance the counter. For example, the second subtopic of
            // root topic 2 has the place {2, 1}.
            m_place.push_back(subtopic++);
            ReadTask(child, path);
            // Popping restores this topic's own place before the parent's id and date are read.
            m_place.pop_back();
        }
    }
    // The subtopics were appended during the loop above, so they come before their parent in
    // m_topics.
    if (!marked) return;
    // Only a marked topic's id and date are read: most topics carry no mark.
    const std::u16string idText = bn::com::utf8ToUtf16(task.attribute("id").value());
    LONG id = 0;
    TextToULong(idText.c_str(), &id); // the number the text starts with, as a damaged id still names a topic
    // No date, one that does not read, and the empty date the program writes for a topic without
    // an end (30/12/1899, day 0) all count as due today.
    DATE due = 0;
    // A read date of exactly 0 is the empty date, and it is replaced as well.
    if (!TextToDate(bn::com::utf8ToUtf16(task.attribute("end").value()), &due) || due == 0) due = m_today;
    ++m_currentCount;
    m_topics.push_back(AlarmTopicEntry{bn::com::utf8ToUtf16(task.attribute("name").value()), path, due, id, m_place});
}

bool CAlarmConfig::IsAlarmAttribute(const pugi::xml_node& attributes)
{
    // Both comparisons are exact and case-sensitive. A missing attribute gives pugixml's empty
    // value, so it never matches.
    return std::strcmp(attributes.attribute("name").value(), "Alarm") == 0 &&
           std::strcmp(attributes.attribute("value").value(), "TRUE") == 0;
}
