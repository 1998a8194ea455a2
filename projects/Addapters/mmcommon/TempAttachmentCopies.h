// The temporary files an adapter copies attachments into: in this process's folder of the program's
// attachment temp folder (ProcessCopiesFolder), each named by a new GUID in registry form (and the
// extension asked for) or by the name asked for in a new folder so named, readable and writable by
// this user only. The adapter deletes only the copies it made:
// each once the program has read it, and whatever is left when the adapter lets go; what a process
// killed left goes at the next start.
#pragma once
#include "platform/com/Types.h"

#include <filesystem>
#include <string_view>
#include <vector>

class TempAttachmentCopies {
public:
    TempAttachmentCopies();
    ~TempAttachmentCopies() { RemoveAll(); }
    TempAttachmentCopies(const TempAttachmentCopies&) = delete;
    TempAttachmentCopies& operator=(const TempAttachmentCopies&) = delete;

    // A new empty file (created here, never one that was there before), its name ending in
    // `extension` when one is given; empty when none could be made.
    std::filesystem::path Create(std::string_view extension = {});
    // A new empty file named `name` (made a plain file name: no folders, never empty) in a new
    // folder of its own, so that what is opened from it goes by that name; empty when none could be
    // made. Removed with its folder.
    std::filesystem::path CreateNamed(std::string_view name);
    // Deletes a copy made here; other paths are left alone.
    void Remove(const std::filesystem::path& copy);
    void RemoveAll();
    // Gives a copy the attachment's date (local time) as its modification time, which MindManager
    // takes for the attachment it adds from the file. A copy of an attachment without one (0) keeps
    // the present, a new date.
    static void SetTime(const std::filesystem::path& copy, DATE time);
    const std::vector<std::filesystem::path>& Copies() const { return m_copies; }

private:
    // An empty file of its own at `copy`, readable by this user alone; false when the name is taken.
    static bool CreateEmpty(const std::filesystem::path& copy);
    void RemoveCopy(const std::filesystem::path& copy);

    std::vector<std::filesystem::path> m_copies;
    std::vector<std::filesystem::path> m_folders; // those CreateNamed made
};
