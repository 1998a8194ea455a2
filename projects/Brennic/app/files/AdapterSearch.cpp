/*
 * Reads each adapter's document types: their count, filter names and extensions. Extension
 * searches walk the adapters in list order and each adapter's types in index order; one walker
 * serves the first-match, all-matches and path searches. Filter texts start with the fixed native
 * entry and add one name and pattern pair per readable type, and ParseFilter splits such a text
 * back into entries for Qt. A failed read skips that type instead of ending the search.
 */
#include "Brennic/app/files/AdapterSearch.h"

#include "platform/com/ComBstr.h"

#include <filesystem>

namespace
{

constexpr char16_t kNativeEntry[] = u"BNP document (*.bnp)|*.bnp|";
constexpr char16_t kNativeFilterName[] = u"BNP document (*.bnp)";

bn::com::CComPtr<IAdapterDocTypes> DocTypes(IBNAdapter* adapter)
{
    bn::com::CComPtr<IAdapterDocTypes> types;
    // A null adapter or a failed call gives an empty pointer, which callers skip.
    if (!adapter || FAILED(adapter->GetDocTypes(&types))) return {};
    return types;
}

LONG CountOf(IAdapterDocTypes* types)
{
    LONG count = 0;
    if (FAILED(types->get_Count(&count))) return 0;
    return count;
}

std::u16string BuildFilter(const AdapterList& adapters, bool forSave, LONG hostMode)
{
    std::u16string filter = kNativeEntry;
    for (const auto& adapter : adapters) {
        bn::com::CComPtr<IAdapterDocTypes> types = DocTypes(adapter);
        if (!types) continue;
        const LONG count = CountOf(types);
        for (LONG i = 0; i < count; ++i) {
            bn::com::CComBSTR name;
            // The adapters' own entry for the native type is skipped, since kNativeEntry already
            // leads the filter.
            if (FAILED(types->get_FilterNames(i, &name)) || name.view() == kNativeFilterName) continue;
            bn::com::CComBSTR extension;
            if (FAILED(types->get_Extensions(i, &extension))) continue;
            // A type left out of a save filter loses its name and pattern together; with any
            // hostMode but 2 only "qdx" is dropped.
            if (forSave && (extension.view() == u"qdx" || (hostMode == 2 && extension.view() == u"mmap"))) continue;
            filter += std::u16string(name.view()) + u"|*." + std::u16string(extension.view()) + u"|";
        }
    }
    // The extra bar closes the list: one type named "Text (*.txt)" with extension "txt" gives "BNP
    // document (*.bnp)|*.bnp|Text (*.txt)|*.txt||".
    return filter + u"|";
}

} // namespace

std::u16string FullPath(std::u16string_view path)
{
    namespace fs = std::filesystem;
    if (path.empty()) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(std::u16string(path)), ec);
    // When no absolute form can be made, the path comes back unchanged.
    if (ec) return std::u16string(path);
    // Named as the file dialogs name it, without "." and doubled slashes. A ".." takes back the
    // piece before it only when that is no symbolic link: the path must still name the same file.
    fs::path full;
    for (const fs::path& piece : absolute) {
        if (piece.empty() || piece == ".") continue;
        // For "/a/b/../c", ".." removes "b" and gives "/a/c" unless "/a/b" is a symbolic link, in
        // which case "/a/b/../c" is kept. At the root ".." vanishes, and after a kept ".." another
        // one is kept as well.
        if (piece == ".." && (!full.has_relative_path() ||
                              (full.filename() != ".." && !fs::is_symlink(full, ec)))) {
            full = full.parent_path();
            continue;
        }
        full /= piece;
    }
    // A trailing slash survives: "/a/b/" stays "/a/b/", while the root alone gets none added.
    if (!absolute.has_filename() && full.has_relative_path()) full += "/";
    return full.u16string();
}

std::u16string_view FileNamePart(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::u16string> FileExtension(std::u16string_view path)
{
    const std::u16string full = FullPath(path);
    const std::u16string_view name = FileNamePart(full);
    const size_t dot = name.rfind(u'.');
    // "notes.bn" gives "bn", "a.tar.gz" gives "gz", a name ending in '.' gives an empty extension,
    // and "/a/b/" gives nothing.
    if (name.empty() || dot == std::u16string_view::npos) return std::nullopt;
    return std::u16string(name.substr(dot + 1));
}

std::optional<std::u16string> DocTypeExtension(IBNAdapter* adapter, LONG index)
{
    bn::com::CComPtr<IAdapterDocTypes> types = DocTypes(adapter);
    bn::com::CComBSTR extension;
    if (!types || FAILED(types->get_Extensions(index, &extension))) return std::nullopt;
    return std::u16string(extension.view());
}

namespace
{

// Walks the document types of every adapter in load order until `take` answers false.
template <class Take> void WalkExtensions(const AdapterList& adapters, std::u16string_view extension, Take take)
{
    for (const auto& adapter : adapters) {
        bn::com::CComPtr<IAdapterDocTypes> types = DocTypes(adapter);
        if (!types) continue;
        const LONG count = CountOf(types);
        for (LONG i = 0; i < count; ++i) {
            bn::com::CComBSTR candidate;
            // A failed read skips that type; `take` returning false ends the whole walk, not just
            // this adapter.
            if (SUCCEEDED(types->get_Extensions(i, &candidate)) && candidate.view() == extension &&
                !take(AdapterMatch{adapter, i}))
                return;
        }
    }
}

} // namespace

std::optional<AdapterMatch> FindAdapterByExtension(const AdapterList& adapters, std::u16string_view extension)
{
    std::optional<AdapterMatch> found;
    WalkExtensions(adapters, extension, [&found](const AdapterMatch& match) {
        found = match;
        return false;
    });
    return found;
}

std::vector<AdapterMatch> FindAdaptersByExtension(const AdapterList& adapters, std::u16string_view extension)
{
    std::vector<AdapterMatch> found;
    WalkExtensions(adapters, extension, [&found](const AdapterMatch& match) {
        found.push_back(match);
        return true;
    });
    return found;
}

std::optional<AdapterMatch> FindAdapterForPath(const AdapterList& adapters, std::u16string_view path,
                                               IBNAdapter* preferred)
{
    const std::optional<std::u16string> extension = FileExtension(path);
    if (!extension) return std::nullopt;
    const std::vector<AdapterMatch> found = FindAdaptersByExtension(adapters, *extension);
    // The preferred adapter wins only through one of its own matches; otherwise the first match in
    // load order is taken.
    for (const AdapterMatch& match : found)
        if (preferred && match.adapter == preferred) return match;
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::u16string BuildOpenFilter(const AdapterList& adapters)
{
    return BuildFilter(adapters, false, 0);
}

std::u16string BuildSaveFilter(const AdapterList& adapters, LONG hostMode)
{
    return BuildFilter(adapters, true, hostMode);
}

std::vector<FilterEntry> ParseFilter(std::u16string_view filter)
{
    std::vector<FilterEntry> entries;
    std::vector<std::u16string_view> parts;
    // Text after the last '|' is dropped, since only pieces that end in a bar are collected.
    for (size_t start = 0; start <= filter.size();) {
        const size_t bar = filter.find(u'|', start);
        if (bar == std::u16string_view::npos) break;
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // Pieces pair up as name and pattern, and an empty name, which the closing "||" gives, ends
    // the list: "Text|*.txt||" yields one entry, "Text (*.txt)" with extension "txt".
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        const QString name = QString::fromStdU16String(std::u16string(parts[i]));
        const QString pattern = QString::fromStdU16String(std::u16string(parts[i + 1]));
        // A pattern not starting with "*." gives an empty extension.
        const QString extension = pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
        entries.push_back({name.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                               ? name
                               : name + QStringLiteral(" (") + pattern + QLatin1Char(')'),
                           extension});
    }
    return entries;
}

QStringList FilterNames(const std::vector<FilterEntry>& entries)
{
    QStringList names;
    for (const FilterEntry& entry : entries)
        names << entry.name;
    return names;
}
