// What the notifier's tests share: the alarm fixture's registry, folders and clock, message boxes
// and file dialogs that answer from a script, and the notifier's pictures from the program folder.
#pragma once
#include "../common/AlarmFixture.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"

#include <QStringList>
#include <QTest>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace bn::test
{

struct ShownBox {
    QString text, caption;
    bn::ui::MessageIcon icon;
};

// Sets or clears an environment variable for the life of the object.
class EnvOverride
{
  public:
    EnvOverride(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class ScriptedBoxes final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString& caption, bn::ui::MessageIcon icon,
                               bn::ui::MessageButtons) override
    {
        shown.push_back({text, caption, icon});
        return bn::ui::MessageAnswer::Ok;
    }
    std::vector<ShownBox> shown;
};

class ScriptedFiles final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override
    {
        filters = request.filters;
        if (answers.empty()) return false;
        request.fileName = answers.front();
        answers.pop_front();
        return true;
    }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest&) override { return false; }
    std::deque<QString> answers;
    QStringList filters;
};

class NotifyTest : public AlarmTest
{
  protected:
    void SetUp() override
    {
        AlarmTest::SetUp();
        qtApp();
        setenv("BN_PROGRAM_DIR", binDir().c_str(), 1);
        bn::ui::installMessageBoxes(&boxes);
        bn::ui::installFileDialogs(&files);
    }
    void TearDown() override
    {
        bn::ui::installMessageBoxes(nullptr);
        bn::ui::installFileDialogs(nullptr);
        AlarmTest::TearDown();
    }
    static void Settings(DWORD before, DWORD count, DWORD individual = 1, DWORD showSec = 0, DWORD transparency = 0)
    {
        CAlarmConfig settings(CAlarmConfig::Form::Notifier);
        settings.Before_Due_Date = before;
        settings.Count_Of_Days = count;
        settings.For_Individual = individual;
        settings.Show_Alarm_Sec = showSec;
        settings.Transparency = transparency;
        ASSERT_TRUE(settings.WriteSettings());
    }
    static void List(const std::vector<std::u16string>& paths)
    {
        ASSERT_EQ(0, AlarmFileList::Write(AlarmFileList::FilePath(), paths));
    }
    static std::vector<std::u16string> Listed() { return AlarmFileList::Read(AlarmFileList::FilePath()); }
    // Waits until the frame has read the list and its maps, and has brought its list and pop-ups
    // in line with them.
    static bool Settle(const CNotifyFrame& frame)
    {
        return QTest::qWaitFor([&frame] { return !frame.IsReading(); }, 60000);
    }
    static std::u16string Task(int id, const std::u16string& name, const std::u16string& end = u"14/12/2026")
    {
        return u"<task id=\"" + bn::com::utf8ToUtf16(std::to_string(id)) + u"\" name=\"" + name + u"\" end=\"" + end +
               u"\">" + Marked() + u"</task>";
    }
    // A map of `tasks` at `name` in the test's folder; its path.
    std::u16string Map(const std::string& name, const std::u16string& tasks)
    {
        std::filesystem::remove(dir + "/" + name);
        WriteMap(dir + "/" + name, tasks);
        return PathOf(name);
    }

    ScriptedBoxes boxes;
    ScriptedFiles files;
};

} // namespace bn::test
