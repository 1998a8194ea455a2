// The language files beside the program: <program folder>/Languages/<language>.xml.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path LanguagesFolder();

// The language names offered in the language menu: every "*.xml" file of the folder without its
// extension, except "Params", sorted by name. No folder gives an empty list.
std::vector<std::u16string> EnumLanguages(const std::filesystem::path& folder);
