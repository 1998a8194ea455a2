// Where a stand-in puts the document it shows: a new file in the user's documents folder, named
// after the document's title, never replacing a file that is already there.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace bn::standins
{

// The title made fit to be a file name: separators and control characters become "_", blanks and
// dots at either end go, and a long title is cut (at a character boundary) so that a numbered
// name still fits. `fallback` when nothing is left.
std::string fileNameOf(std::u16string_view title, std::string_view fallback);

// Writes a document under the name "<name><extension>" in `folder` (created when missing), or
// "<name> (2)<extension>", "<name> (3)<extension>"... when that is taken. `write` fills the file
// at the path it is given (a private temporary name in the same folder) and answers false when it
// fails; the finished file then takes the first free name, so an existing file is never replaced,
// not even one that appears while the document is written. The final path, or an empty path with
// `error` set.
template <class Write>
std::filesystem::path publishDocument(const std::filesystem::path& folder, const std::string& name,
                                      std::string_view extension, Write&& write, std::string& error);

// Shows the published document with the desktop's viewer for its type. Empty when a viewer took
// it, else the message for the user: `kind` ("workbook", "document") names what was saved and
// where, and, in a paragraph of its own, that nothing on this computer can show it (the stand-in
// answers kDocumentSavedNotShown with it).
std::string showDocument(const std::filesystem::path& file, std::string_view kind);

// The non-template half of publishDocument: a fresh temporary path in `folder`, and moving the
// written file to its final name.
std::filesystem::path reserveTemporary(const std::filesystem::path& folder, std::string& error);
std::filesystem::path moveToFreeName(const std::filesystem::path& temporary, const std::filesystem::path& folder,
                                     const std::string& name, std::string_view extension, std::string& error);

template <class Write>
std::filesystem::path publishDocument(const std::filesystem::path& folder, const std::string& name,
                                      std::string_view extension, Write&& write, std::string& error)
{
    const std::filesystem::path temporary = reserveTemporary(folder, error);
    if (temporary.empty()) return {};
    if (!write(temporary)) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        if (error.empty()) error = "the document cannot be written to " + temporary.string();
        return {};
    }
    return moveToFreeName(temporary, folder, name, extension, error);
}

} // namespace bn::standins
