// The alarm settings and the list of watched maps, as the add-in and the notifier hold them.
//
// The settings are REG_DWORD values under HKCU "SOFTWARE\Corvanes\Alarm Addin"; only the notifier's
// preferences write them. The list is AlarmFiles.xml (AlarmFileList). The add-in's form knows the
// paths only; the notifier's form also reads every watched map and collects its topics marked for
// alarms. Both processes change the list file, each change under one named lock: the file is read
// again, the one change applied and the file written, so neither process undoes what the other
// added meanwhile.
#pragma once
#include "Addins/Alarm/common/AlarmFileEntry.h"
#include "Addins/Alarm/common/AlarmTopicEntry.h"
#include "platform/com/Types.h"

#include <pugixml.hpp>

#include <cstdint>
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

    // The defaults, then LoadFileList.
    explicit CAlarmConfig(Form form);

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
    // Writes the file list as it is held (the caller holds the list's lock); false when it could
    // not be written.
    bool SaveFileList() const;
    // Adds `path` to the list file unless it is listed (exact comparison), or removes every entry of
    // it, under the list's lock. False when the file could not be written or the lock not taken;
    // the held list is left to the next LoadFileList.
    bool AddToFileList(const std::u16string& path);
    bool RemoveFromFileList(const std::u16string& path);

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
    // Applies `change` to the paths of the list file under the list's lock and writes it.
    template <class Change> bool ChangeFileList(Change change);

    Form m_form;
    std::vector<AlarmFileEntry> m_files;
    std::vector<AlarmTopicEntry> m_topics;
    // While one map is read.
    std::u16string m_currentDescription;
    LONG m_currentCount = 0;
    DATE m_today = 0;
    // The place of the topic being read.
    std::vector<LONG> m_place;
    std::u16string m_problem;
};
