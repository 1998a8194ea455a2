// The string switches ("TRUE"/"FALSE") that the program and the host-map adapters share under
// HKEY_LOCAL_MACHINE.
#pragma once
#include "platform/com/Types.h"

#include <optional>
#include <string>

inline constexpr char16_t kBrennicKey[] = u"SOFTWARE\\BN\\Brennic";
inline constexpr char16_t kBrennicSettingsKey[] = u"SOFTWARE\\BN\\Brennic\\Settings";

// The text of a string value under HKLM, or nothing when the key or the value cannot be read
// (missing, not a string, 512 characters or longer, or a store that cannot be read). The key is
// opened for reading only, so a user who may not write there still gets the administrator's values.
std::optional<std::u16string> ReadRegistrySwitch(const char16_t* subKey, const char16_t* name);

// True only for the exact text "TRUE".
bool IsRegistrySwitchTrue(const std::optional<std::u16string>& text);

// Writes "TRUE" or "FALSE" as a string value, creating the key when missing. Returns the
// registry's error code (ERROR_SUCCESS when written).
LONG WriteRegistrySwitch(const char16_t* subKey, const char16_t* name, bool on);
