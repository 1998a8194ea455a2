// The language files beside the program: <program folder>/Languages/<language>.xml.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path LanguagesFolder();

// The file of a language offered by EnumLanguages: <folder>/<language>.xml, or, when that is not
// there, the file whose extension is ".xml" in another letter case (the listing takes any case, and a
// chosen language must then load). `language` must already be a plain file name.
std::filesystem::path LanguageFile(const std::filesystem::path& folder, const std::string& language);

// The language names offered in the language menu: every "*.xml" file of the folder without its
// extension, except "Params", sorted by name. No folder gives an empty list.
std::vector<std::u16string> EnumLanguages(const std::filesystem::path& folder);
