#include "common/AttachmentTempFolder.h"

#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"

#include <sys/stat.h>
#include <system_error>

std::filesystem::path GetAttachmentTempFolder()
{
    const std::filesystem::path folder = CreatePathLevels(bn::win::localAppDataFolder(), u"Corvane/Brennic Pro/temp/");
    ::chmod(folder.c_str(), 0700); // copies of the user's documents are the user's alone
    return folder;
}

std::filesystem::path CreatePathLevels(const std::filesystem::path& path, std::u16string_view relative)
{
    // The base folder may be missing too on a new account (no ~/.local yet): it is made with its
    // parents, private as the base-directory rules ask, and so is each level below it.
    bn::win::makeUserFolder(path);
    std::filesystem::path result = path;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = relative.size();
        const std::u16string_view piece = relative.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::filesystem::path probe = result / bn::com::utf16ToUtf8(piece);
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(probe, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) break;
        if (!std::filesystem::exists(status) && !bn::win::makeUserFolder(probe)) break;
        result = probe;
    }
    return result;
}
