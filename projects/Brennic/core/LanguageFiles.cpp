/*
 * Resolves and lists the language files of a folder. LanguageFile turns one language name into its
 * file, falling back to a name whose ".xml" differs only in letter case, and EnumLanguages
 * collects the languages offered. Both pass an error_code to the filesystem calls, so a missing
 * folder gives the exact path or an empty list instead of an exception.
 */
#include "Brennic/core/LanguageFiles.h"

#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Only ASCII a to z are folded; every other character, accented letters included, compares as it
// is.
char16_t foldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Taken by value so it can be folded in place: ".Xml" becomes ".XML" and matches.
bool isXmlExtension(std::u16string extension)
{
    std::transform(extension.begin(), extension.end(), extension.begin(), foldCase);
    return extension == u".XML";
}

// Without regard to letter case first, as the folder listings of the original platform come.
bool nameLess(const std::u16string& a, const std::u16string& b)
{
    const auto folded = [](const std::u16string& s) {
        std::u16string f(s);
        std::transform(f.begin(), f.end(), f.begin(), foldCase);
        return f;
    };
    const std::u16string fa = folded(a);
    const std::u16string fb = folded(b);
    // Names equal once folded, such as "de" and "DE", fall back to plain comparison, so "DE" sorts
    // before "de" and the order never depends on the listing.
    return fa != fb ? fa < fb : a < b;
}

} // namespace

fs::path LanguagesFolder()
{
    return bn::win::programFolder() / "Languages";
}

fs::path LanguageFile(const fs::path& folder, const std::string& language)
{
    const fs::path exact = folder / (language + ".xml");
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    // A match is the language in its exact case plus four characters folding to ".XML", and a
    // regular file: for "de", "de.XML" matches but "DE.xml" does not.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == language.size() + 4 && name.compare(0, language.size(), language) == 0 &&
            isXmlExtension(bn::com::utf8ToUtf16(name.substr(language.size()))) && it->is_regular_file(ec))
            return it->path();
    }
    // Without any match the exact path is returned although nothing is there.
    return exact;
}

std::vector<std::u16string> EnumLanguages(const fs::path& folder)
{
    std::vector<std::u16string> names;
    std::error_code ec;
    // A listing error ends the loop, keeping the names found so far; an entry whose type cannot be
    // read is skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::u16string name = bn::com::utf8ToUtf16(it->path().filename().string());
        // "*.xml" matches the extension in any letter case; the name is the rest.
        if (name.size() <= 4)
            continue;
        if (!isXmlExtension(name.substr(name.size() - 4)))
            continue;
        name.resize(name.size() - 4);
        if (name != u"Params")
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}
