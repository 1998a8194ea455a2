// Unpacked copies of the attachment entries that are saved to files more than once (an entry that
// many attachments name, each saved in turn for a client): the second save of an entry unpacks it
// into a file of this process's own, and that save and every later one take that file, so an entry
// is unpacked at most twice however often it is saved. A save into an empty file made for the bytes
// takes it as a read-only hard link where it can (nothing is written then), other saves as a copy.
// A copy goes when its map lets go of the entry, and all of them when the process ends; what a
// killed process left goes with the next one's first copy.
#pragma once
#include "standins/mindmanager/AttachmentBytes.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <utility>

namespace bn::standins::mm
{

class UnpackedCopies
{
  public:
    static UnpackedCopies& instance();
    ~UnpackedCopies();

    // Entries smaller than this unpack too fast to be worth a copy.
    static constexpr uint64_t kSmallest = uint64_t(1) << 20;

    // An unpacked copy open for reading at its start, with its path; none (fd -1) for bytes that
    // have none (the first save of them, small bytes, or bytes held unpacked): the caller unpacks
    // them.
    class Opened
    {
      public:
        Opened() = default;
        Opened(int fd, std::string file) : fd_(fd), file_(std::move(file)) {}
        Opened(Opened&& other) noexcept : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}
        Opened& operator=(Opened&&) = delete;
        ~Opened();
        int fd() const { return fd_; }
        const std::string& file() const { return file_; }
        // Writes all of the copy into `to` from its position on; false when it breaks off.
        bool copyTo(int to) const;

      private:
        int fd_ = -1;
        std::string file_;
    };

    // The copy of the bytes, packed in a map's entry, for a save of them, made at their second save.
    // A copy changed since it was made (written through a link to it, say) is used only while it
    // still holds the entry's bytes, and made again otherwise.
    Opened open(const AttachmentBytes& bytes);

    // Removes from `temp` the folders of copies that processes no longer running left (killed before
    // they could remove them); those of running ones stay.
    static void removeLeftBehind(const std::filesystem::path& temp);

  private:
    struct Copy {
        std::weak_ptr<const zip::StoredEntry> entry;
        int saves = 0;
        std::string file; // empty until made
        ino_t inode = 0;
        struct timespec modified{};
    };
    UnpackedCopies() = default;
    // The copy's file, made when there is none; false when it cannot be made.
    bool make(Copy& copy);
    // Whether `fd`, open on the copy's file, holds the entry's bytes.
    static bool intact(Copy& copy, int fd, const zip::StoredEntry& entry);
    void dropGone();

    std::mutex lock_;
    std::map<const zip::StoredEntry*, Copy> copies_;
    std::string folder_; // made with the first copy, private to this process
};

} // namespace bn::standins::mm
