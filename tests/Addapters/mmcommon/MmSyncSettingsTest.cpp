#include "Addapters/mmcommon/MmSyncSettings.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "common/RegistrySwitch.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Registry.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Stores `text` as a string value under HKLM `key`; nothing leaves the value missing.
void store(const char16_t* key, const char16_t* name, std::optional<std::u16string> text)
{
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, KEY_READ | KEY_WRITE, &handle, nullptr), ERROR_SUCCESS);
    if (text) {
        ASSERT_EQ(RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                                DWORD((text->size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
    }
    RegCloseKey(handle);
}

using MmSyncSettingsTest = bn::test::RegistryTest;

} // namespace

TEST_F(MmSyncSettingsTest, EachSwitchHasItsOwnRule)
{
    // What every switch reads as for one text; nullopt = value missing.
    const struct {
        std::optional<std::u16string> text;
        VARIANT_BOOL onUnlessFalse; // SyncAllEvents, SyncTabletTopicNotes, SyncOnlyOneMap at a refresh
        VARIANT_BOOL onlyTrue;      // SyncOnlyOneMap when an adapter is made
        bool syncFont;
    } cases[] = {
        {u"TRUE", VARIANT_TRUE, VARIANT_TRUE, true},
        {u"true", VARIANT_TRUE, VARIANT_FALSE, false},
        {u"FALSE", VARIANT_FALSE, VARIANT_FALSE, false},
        {u"false", VARIANT_TRUE, VARIANT_FALSE, false},
        {u"", VARIANT_TRUE, VARIANT_FALSE, false},
        {std::nullopt, VARIANT_TRUE, VARIANT_FALSE, true},
    };
    for (const auto& c : cases) {
        registry.renew();
        for (const char16_t* name : {u"SyncAllEvents", u"SyncTabletTopicNotes", u"SyncOnlyOneMap"})
            store(kBrennicSettingsKey, name, c.text);
        store(kBrennicKey, u"SyncFont", c.text);
        const std::string label = c.text ? bn::com::utf16ToUtf8(*c.text) : "<missing>";

        const MmSyncSettings s = ReadMmSyncSettings();
        EXPECT_EQ(s.syncAllEvents, c.onUnlessFalse) << label;
        EXPECT_EQ(s.syncTabletTopicNotes, c.onUnlessFalse) << label;
        EXPECT_EQ(s.syncOnlyOneMap, c.onlyTrue) << label;
        EXPECT_EQ(ReadRefreshSyncOnlyOneMap(), c.onUnlessFalse) << label;
        EXPECT_EQ(ReadSyncFont(), c.syncFont) << label;
    }
}

TEST_F(MmSyncSettingsTest, MissingKeysGiveTheDefaults)
{
    const MmSyncSettings s = ReadMmSyncSettings();
    EXPECT_EQ(s.syncAllEvents, VARIANT_TRUE);
    EXPECT_EQ(s.syncTabletTopicNotes, VARIANT_TRUE);
    EXPECT_EQ(s.syncOnlyOneMap, VARIANT_FALSE);
    // A refresh with the key still missing takes one map.
    EXPECT_EQ(ReadRefreshSyncOnlyOneMap(), VARIANT_TRUE);
    EXPECT_TRUE(ReadSyncFont());
}

TEST_F(MmSyncSettingsTest, AnAdministratorsValuesAreRead)
{
    // The machine layer is not the user's to write: the switches are only read.
    registry.writeMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BN\\Brennic]\n\"SyncFont\"=\"FALSE\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BN\\Brennic\\Settings]\n"
                              "\"SyncAllEvents\"=\"FALSE\"\n\"SyncOnlyOneMap\"=\"TRUE\"\n");
    const MmSyncSettings s = ReadMmSyncSettings();
    EXPECT_EQ(s.syncAllEvents, VARIANT_FALSE);
    EXPECT_EQ(s.syncOnlyOneMap, VARIANT_TRUE);
    EXPECT_FALSE(ReadSyncFont());
}
