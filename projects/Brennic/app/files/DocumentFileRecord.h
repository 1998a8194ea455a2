// What the document's file was when this program last read or wrote it, so that a save over it can
// tell whether another program (MindManager, a sync client, a colleague on a shared folder) wrote
// it since. One record serves every format: the file commands keep it, whichever adapter reads and
// writes the file.
#pragma once
#include "platform/win/FileStamp.h"

#include <string>
#include <string_view>

class DocumentFileRecord
{
  public:
    // The stamp of `path` now: taken before an open reads the file, so that a write during the
    // read counts as a change.
    static bn::win::FileStamp StampOf(std::u16string_view path);
    // `path` is the document's file, as `stamp` found it.
    void Remember(std::u16string_view path, const bn::win::FileStamp& stamp);
    // `path` was just written by this program.
    void Remember(std::u16string_view path) { Remember(path, StampOf(path)); }
    // Whether `path` is the file remembered.
    bool Names(std::u16string_view path) const;
    // Whether `path` is the file remembered and something wrote other bytes to it since. A file gone
    // since, or one whose bytes are still those remembered (only its time or its inode changed), is not
    // counted: the save loses nothing.
    bool ChangedOnDisk(std::u16string_view path) const;

  private:
    std::u16string m_path; // absolute, lexically normal; empty: none
    bn::win::FileStamp m_stamp;
};
