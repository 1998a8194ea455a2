// The alarm settings and the list of watched maps, as the add-in and the notifier hold them.
//
// The settings are REG_DWORD values under HKCU "SOFTWARE\Corvanes\Alarm Addin"; only the notifier's
// preferences write them. The list is AlarmFiles.xml (AlarmFileList). The add-in's form knows the
// paths only; the notifier's form also reads every watched map and collects its topics marked for
// alarms. Both processes change the list file, each change under one named lock: the file is read
// again, the one change applied and the file written, so neither process undoes what the other
// added meanwhile. A list file that cannot be read whole is kept aside before anything is written
// in its place (AlarmFileList).
#pragma once
#include "Addins/Alarm/common/AlarmFileEntry.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/AlarmTopicEntry.h"
#include "platform/com/Types.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class CAlarmConfig
{
  public:
    enum class Form { AddIn, Notifier };

    static constexpr char16_t SettingsKey[] = u"SOFTWARE\\Corvanes\\Alarm Addin";
    // The lock every change of the list file is made under.
    static constexpr char ListLockName[] = "Belltower.AlarmFiles";
    static constexpr std::u16string_view NotFound = u"File not found";
    static constexpr std::u16string_view NotAMap = u"That is not BNP file";
    static constexpr int64_t MaxTimerMs = INT32_MAX;

    // The defaults, then LoadFileList; with SettingsOnly, the defaults, then ReadSettings; with
    // Empty, the defaults alone.
    enum class Start { Load, SettingsOnly, Empty };
    explicit CAlarmConfig(Form form, Start start = Start::Load);

    Form GetForm() const { return m_form; }

    // The settings (the add-in reads the first five).
    DWORD Before_Due_Date = 0;
    DWORD Count_Of_Days = 1;
    DWORD Refresh_Every_Minutes = 60;
    DWORD Show_Alarm_Sec = 8;
    DWORD Auto_Alarm = 1;
    DWORD Hot_key = 0;
    DWORD Transparency = 0;
    DWORD For_Individual = 1;

    // The settings as used: the period of the automatic replay in milliseconds, 0 when it is off
    // (0 minutes counts as 60, so the maps are not re-read without pause), and how long a pop-up
    // stays, 0 for ever; both capped at what a timer takes.
    int RefreshPeriodMs() const;
    int ShowAlarmMs() const;

    // A missing key or value keeps the field; a value of up to 4 bytes is a number, whatever its
    // type, a longer one is ignored.
    void ReadSettings();
    // Writes the eight settings as REG_DWORD values; false when the key cannot be written.
    bool WriteSettings() const;

    // Reads the settings and the list again; the notifier's form also reads every listed map. A map
    // that cannot be read stays listed with no topics and the reason as its description.
    void LoadFileList();
    // LoadFileList without the settings, for a reader away from the interface thread: the list in
    // `file` and, in the notifier's form, its maps, taking `today` for topics without a date. A
    // stop request ends it between two maps (the lists are then incomplete).
    void ReadWatchedMaps(const std::filesystem::path& file, DATE today, const std::stop_token& stop = {});
    // Takes over the lists `read` holds (ReadWatchedMaps), keeping its own settings.
    void TakeWatchedMaps(CAlarmConfig&& read);
    // What was wrong with the list file at the last read; None when it read whole.
    AlarmFileList::Damage ListDamage() const { return m_damage; }
    // Writes the file list as it is held (the caller holds the list's lock); false when it could
    // not be written.
    bool SaveFileList() const;
    // Adds `path` to the list file unless it is listed (exact comparison), or removes every entry of
    // it, under the list's lock. False when the file could not be written, the lock not taken or the
    // list is full (ListFull()); the held list is left to the next LoadFileList.
    bool AddToFileList(const std::u16string& path);
    bool RemoveFromFileList(const std::u16string& path);
    // Keeps a list file that cannot be read whole aside and writes what could be read of it in its
    // place, under the list's lock; true when there was nothing to do. False when it could not be
    // kept aside: then nothing is written over it.
    bool RepairFileList();
    // Where the last change or repair kept a damaged list file aside; empty when it kept none.
    const std::filesystem::path& KeptList() const { return m_kept; }
    // The last AddToFileList failed as the list holds as many maps as it takes.
    bool ListFull() const { return m_full; }

    // The notifier's Add: reads the map and, when it is one, appends its entry to the held list and
    // its topics to the alarm topics; `entry` receives the entry. False otherwise, with
    // LastProblem() saying why; the lists stay as they were.
    bool AddDocument(const std::u16string& path, AlarmFileEntry& entry);
    // Reads one map: its description and its marked topics (subtopics before their parent). False
    // when it is not a zipped map that opens; LastProblem() then says why.
    bool ReadDocumentTasks(const std::u16string& path);
    void ReadTask(const pugi::xml_node& task, const std::u16string& path);
    static bool IsAlarmAttribute(const pugi::xml_node& attributes);

    const std::vector<AlarmFileEntry>& FileList() const { return m_files; }
    const std::vector<AlarmTopicEntry>& AlarmTopics() const { return m_topics; }
    const std::u16string& LastProblem() const { return m_problem; }

  private:
    // Applies `change` to the paths of the list file under the list's lock and writes it; a damaged
    // file is kept aside first.
    template <class Change> bool ChangeFileList(Change change);
    bool ReadDocument(const std::u16string& path);

    Form m_form;
    std::vector<AlarmFileEntry> m_files;
    std::vector<AlarmTopicEntry> m_topics;
    AlarmFileList::Damage m_damage = AlarmFileList::Damage::None;
    std::filesystem::path m_kept;
    bool m_full = false;
    // While one map is read.
    std::u16string m_currentDescription;
    LONG m_currentCount = 0;
    DATE m_today = 0;
    // The place of the topic being read.
    std::vector<LONG> m_place;
    std::u16string m_problem;
};
