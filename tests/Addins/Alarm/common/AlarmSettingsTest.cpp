/*
 * Checks how CAlarmConfig reads and writes its eight registry settings under HKEY_CURRENT_USER.
 * The notifier form reads all eight and the add-in form reads only the first five. A stored value
 * is taken as a four-byte number when its data fits in four bytes, whatever its registry type.
 * Writing stores eight REG_DWORD values, and the add-in form creates no key when it loads its file
 * list. The timer periods derived from the settings are checked up to their limits.
 */
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "AlarmFixture.h"
#include "platform/registry/Key.h"

#include <array>
#include <functional>

namespace
{

using bn::test::AlarmTest;
using Settings = std::array<DWORD, 8>;

// The order here matches the value names in the write test, so index i of the array pairs with
// names[i].
Settings SettingsOf(const CAlarmConfig& c)
{
    return {c.Before_Due_Date, c.Count_Of_Days, c.Refresh_Every_Minutes, c.Show_Alarm_Sec,
            c.Auto_Alarm,      c.Hot_key,       c.Transparency,          c.For_Individual};
}

bn::reg::Key SettingsKey()
{
    bn::reg::Key key;
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void.
    EXPECT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, CAlarmConfig::SettingsKey));
    return key;
}

TEST_F(AlarmTest, SettingsAreReadAsFourByteNumbersWhateverTheirType)
{
    const Settings defaults{0, 1, 60, 8, 1, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<void(bn::reg::Key&)> write;
        Settings expected;
    };
    // Data shorter than four bytes is read little-endian, so {0x2C, 0x01} gives 0x012C, which is
    // 300. The UTF-16 text "120" takes more than four bytes, so it is ignored and the default 8
    // stays.
    const Case cases[] = {
        {"no key", nullptr, defaults},
        {"dwords",
         [](bn::reg::Key& k) {
             k.setDword(u"Before_Due_Date", 2);
             k.setDword(u"Count_Of_Days", 3);
             k.setDword(u"Auto_Alarm", 0);
             k.setDword(u"Hot_key", 3);
             k.setDword(u"For_Individual", 0);
         },
         {2, 3, 60, 8, 0, 3, 0, 0}},
        {"4-byte binary", [](bn::reg::Key& k) { k.setBinary(u"Transparency", {50, 0, 0, 0}); },
         {0, 1, 60, 8, 1, 0, 50, 1}},
        {"a text longer than 4 bytes keeps the default", [](bn::reg::Key& k) { k.setString(u"Show_Alarm_Sec", u"120"); },
         defaults},
        {"2 bytes over 60", [](bn::reg::Key& k) { k.setBinary(u"Refresh_Every_Minutes", {0x2C, 0x01}); },
         {0, 1, 300, 8, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Each case starts from a renewed registry, so values written for an earlier case do not
        // carry over.
        registry.renew();
        if (c.write) {
            bn::reg::Key key = SettingsKey();
            c.write(key);
        }
        EXPECT_EQ(SettingsOf(CAlarmConfig(CAlarmConfig::Form::Notifier)), c.expected) << c.what;
        // The add-in reads the first five only.
        Settings addIn = c.expected;
        // Hot_key, Transparency and For_Individual go back to their defaults. The "dwords" case
        // expects {2,3,60,8,0,3,0,0} from the notifier but {2,3,60,8,0,0,0,1} from the add-in.
        std::copy(defaults.begin() + 5, defaults.end(), addIn.begin() + 5);
        EXPECT_EQ(SettingsOf(CAlarmConfig(CAlarmConfig::Form::AddIn)), addIn) << c.what;
    }
}

TEST_F(AlarmTest, WriteSettingsWritesEightDwordsAndTheAddInWritesNone)
{
    CAlarmConfig addIn(CAlarmConfig::Form::AddIn);
    addIn.LoadFileList();
    EXPECT_FALSE(bn::test::keyExists(HKEY_CURRENT_USER, CAlarmConfig::SettingsKey));

    CAlarmConfig notifier(CAlarmConfig::Form::Notifier);
    notifier.Before_Due_Date = 4;
    notifier.Transparency = 90;
    ASSERT_TRUE(notifier.WriteSettings());
    bn::reg::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.open(HKEY_CURRENT_USER, CAlarmConfig::SettingsKey));
    const char16_t* names[] = {u"Before_Due_Date", u"Count_Of_Days", u"Refresh_Every_Minutes", u"Show_Alarm_Sec",
                               u"Auto_Alarm",      u"Hot_key",       u"Transparency",          u"For_Individual"};
    const Settings expected{4, 1, 60, 8, 1, 0, 90, 1};
    for (size_t i = 0; i < 8; ++i) {
        const std::u16string name(names[i]);
        DWORD type = 0, size = 0;
        // A null data buffer makes the call report only the stored type and byte count.
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key.handle(), name.c_str(), nullptr, &type, nullptr, &size));
        EXPECT_EQ(type, DWORD(REG_DWORD));
        EXPECT_EQ(size, 4u);
        DWORD value = 0;
        EXPECT_EQ(ERROR_SUCCESS, key.queryDword(names[i], value));
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST_F(AlarmTest, TimerPeriodsAreUsableWhateverIsStored)
{
    CAlarmConfig c(CAlarmConfig::Form::Notifier);
    struct Case {
        DWORD refresh, autoAlarm, show;
        int refreshMs, showMs;
    };
    // Minutes are multiplied by 60000 and seconds by 1000, and the result is clamped to INT32_MAX.
    // 35791 minutes give 2147460000, while 35792 would give 2147520000 and clamp. 2147483 seconds
    // give 2147483000, while 2147484 clamp. A stored refresh of 0 gives an hour while Auto_Alarm
    // is 1, and 0 when it is 0.
    for (const Case& k : {Case{60, 1, 8, 3600000, 8000}, Case{0, 1, 0, 3600000, 0}, Case{0, 0, 1, 0, 1000},
                          Case{4294967295u, 1, 4294967295u, INT32_MAX, INT32_MAX}, Case{35791, 1, 2147483, 2147460000, 2147483000},
                          Case{35792, 1, 2147484, INT32_MAX, INT32_MAX}}) {
        c.Refresh_Every_Minutes = k.refresh;
        c.Auto_Alarm = k.autoAlarm;
        c.Show_Alarm_Sec = k.show;
        EXPECT_EQ(c.RefreshPeriodMs(), k.refreshMs) << k.refresh;
        EXPECT_EQ(c.ShowAlarmMs(), k.showMs) << k.show;
    }
}

} // namespace
