// The add-in's string table and the files that lie beside its module.
#pragma once
#include "platform/com/Types.h"

#include <filesystem>
#include <string>

// String 100: the module's short name; 101: the caption of its error messages; 102: the caption of
// the show command.
constexpr UINT IDS_PROJNAME = 100;
constexpr UINT IDS_ERROR_CAPTION = 101;
constexpr UINT IDS_BRENNIC_PRO = 102;

// The text of string `id`; empty for an id the table does not hold.
std::u16string LoadAddInString(UINT id);

// The folder of the add-in's own module.
std::filesystem::path AddInFolder();
// The folder of the module's pictures: "<module's short name>.res" beside it.
std::filesystem::path AddInResourceFolder();
