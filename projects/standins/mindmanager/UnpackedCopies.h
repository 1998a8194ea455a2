// Unpacked copies of the attachment entries that are saved to files more than once (an entry that
// many attachments name, each saved in turn for a client): the second save of an entry unpacks it
// into a file of this process's own, and that save and every later one copy that file, so an entry
// is unpacked at most twice however often it is saved. A copy goes when its map lets go of the
// entry, and all of them when the process ends.
#pragma once
#include "standins/mindmanager/AttachmentBytes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace bn::standins::mm
{

class UnpackedCopies
{
  public:
    static UnpackedCopies& instance();
    ~UnpackedCopies();

    // Entries smaller than this unpack too fast to be worth a copy.
    static constexpr uint64_t kSmallest = uint64_t(1) << 20;

    // Writes the bytes, packed in a map's entry, into `fd` from their copy; false when they have
    // none (the first save of them, small bytes, or bytes held unpacked): the caller unpacks them.
    bool copyTo(const AttachmentBytes& bytes, int fd);

  private:
    struct Copy {
        std::weak_ptr<const zip::StoredEntry> entry;
        int saves = 0;
        std::string file; // empty until made
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified{};
    };
    UnpackedCopies() = default;
    // The copy's file, made when there is none; false when it cannot be made.
    bool make(Copy& copy);
    void dropGone();

    std::mutex lock_;
    std::map<const zip::StoredEntry*, Copy> copies_;
    std::string folder_; // made with the first copy, private to this process
};

} // namespace bn::standins::mm
