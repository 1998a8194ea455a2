// Replacing a file's content without losing the old one on the way: every writer of documents,
// settings and registry hives saves through this one routine.
//
// Where it is safe the new content goes into a hidden temporary file beside the target, which is
// renamed over it once complete and flushed: the target then holds either the whole old or the whole
// new content at every moment, also when the process dies mid-write. Safe means the folder is
// writable and the new file can look exactly like the old one: same owner and group (kept with
// fchown, which only the owner or root may do), same mode, and the target has no other hard link that
// a rename would cut off.
//
// Elsewhere (a writable file in a read-only folder, a file of another owner, a file with several
// links) the content is first written completely to a private scratch file and then copied over the
// target, after its room on the disk was reserved: the old content is only touched once all of the
// new is at hand. Until the copy is complete, the old content is kept in the user's state folder
// (recoveryCopyPath), so that a save killed between pieces leaves a recoverable document; the copy
// is removed once the new content is complete and flushed.
//
// A target that exists but may not be written (a write-protected file) is refused, as writing it in
// place would be: the rename must never get round a file's protection. A temporary file left behind
// by a process that died mid-save is removed at the next save of the same target; one still being
// written (its writer holds an flock on it) is left alone.
#pragma once
#include "platform/com/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace bn::win {

class BN_COM_API SaveFile {
public:
    SaveFile() = default;
    ~SaveFile(); // a save not committed is discarded
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Prepares a save to `path` (UTF-8); a symbolic link is followed and the file it names is
    // replaced. `newFileMode` is the mode of a file that does not exist yet (the umask applies).
    // 0 or an errno value: EISDIR for a folder, EINVAL for another kind of file or an empty path,
    // EACCES or EPERM for a file that may not be written, ENOENT for a missing folder.
    int open(const std::string& path, mode_t newFileMode = 0666);
    // Where the new content goes while the save is open: an empty, seekable file.
    int fd() const { return fd_; }
    // Makes the content written to fd() the target's content and ends the save. 0 or an errno
    // value; on failure a rename-save leaves the target as it was.
    int commit();
    // Ends the save without touching the target.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // Whether this save goes by rename (else by a copy over the target).
    bool byRename() const { return byRename_; }
    // The file that replaces the target while a rename-save is open; empty otherwise.
    const std::string& temporaryPath() const { return tempPath_; }
    // The file being replaced, with links resolved.
    const std::string& target() const { return target_; }

    // A whole content in one call: open, write, commit.
    static int write(const std::string& path, const void* data, size_t size, mode_t newFileMode = 0666);
    // Replaces the file at `path` by a new hard link to `from` (a complete file, flushed already),
    // renamed over it as a rename-save's file is: nothing is written. Only where the link is the
    // file such a save would leave but read-only, so that nothing written through it reaches
    // `from`: `path` is a writable plain file (no symbolic link) with no other link, in a writable
    // folder on the file system of `from`, of the owner and group of `from`, and the mode of `from`
    // is its mode without write permission. 0, or an errno value with the file at `path` untouched.
    static int replaceByLink(const std::string& path, const std::string& from);

private:
    int openTemporary(const std::string& folder, const struct stat* existing, mode_t newFileMode);
    int openScratch();
    int copyOverTarget();
    int keepOldContent(const std::string& copy);

    int fd_ = -1;       // the new content
    int targetFd_ = -1; // the target opened for writing, when it exists
    bool byRename_ = false;
    std::string target_;
    std::string tempPath_;
};

// Where an in-place save of `target` keeps the target's old content until the new one is complete:
// stateFolder()/brennic/Recovery/<file name without its extension>.<hash of the absolute path, links
// resolved>.<extension>, so that the copy opens as a file of the target's type. Empty for an empty
// path. A save of the target that completes, in place or by rename, removes the copy: the target is
// whole again.
BN_COM_API std::string recoveryCopyPath(const std::string& target);

// What to tell a user who cannot open `target`: where an interrupted in-place save left its old
// content ("A save over it was interrupted; the <what> as it was before that save is kept intact in
// "<copy>"."). Empty when no such copy is there. A copy under the name earlier versions gave it
// (<file name>.<hash>) is named too.
BN_COM_API std::string interruptedSaveNote(const std::string& target, std::string_view what);

// Removes the temporary files of earlier saves of `target` (a plain path, no link) that no running
// save holds. Done by SaveFile::open; exposed for tests.
BN_COM_API void removeStaleTemporaries(const std::string& target);

} // namespace bn::win
