// One hive on disk: the tree read from its file, re-read when another process replaced the file,
// and written back atomically. Several processes share the files, so a write must re-read the hive
// while holding the folder lock (see FolderLock) and change only what it means to change.
#pragma once
#include "platform/registry/Node.h"

#include <string>
#include <sys/stat.h>

namespace bn::reg {

// Every write rewrites the whole hive file (atomically, under the folder lock), so its size is what
// each write of every program costs. A write that would take a hive beyond this size is refused
// with ERROR_REGISTRY_QUOTA_LIMIT; one that shrinks it, or keeps its size, always goes through.
constexpr size_t kMaxHiveBytes = 4 * 1024 * 1024;

class HiveFile {
public:
    explicit HiveFile(std::string rootName);

    std::string path() const;
    // Forgets the tree and reads from `folder` from now on.
    void setFolder(const std::string& folder);

    // Brings the tree up to date with the file: re-reads it when it changed, or always with `force`.
    // A missing file is an empty hive. A file that cannot be parsed gives ERROR_BADDB, is reported
    // once on stderr and is never written over.
    LONG refresh(bool force);
    Node& root() { return root_; }
    // Writes the tree through the shared save routine (bn::win::SaveFile). The caller
    // holds the folder lock and has refreshed with `force` under it. A tree whose text would grow
    // beyond kMaxHiveBytes is not written: ERROR_REGISTRY_QUOTA_LIMIT, with a line on stderr, and
    // the tree is read again from the file at the next refresh.
    LONG save();

private:
    struct Identity {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        int64_t mtimeNs = 0;
        int64_t ctimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const struct stat& st);

    std::string rootName_;
    std::string folder_;
    Node root_;
    bool loaded_ = false;
    Identity identity_;         // of the content in root_ when loaded_
    bool damaged_ = false;
    Identity damagedIdentity_;  // of the file that could not be parsed
};

} // namespace bn::reg
