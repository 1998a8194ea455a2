// A zip archive a stand-in writes into a file it holds open, which keeps why writing failed (the disk
// full, say): minizip itself tells only that it did.
#pragma once
#include <cstdint>
#include <zip.h>

namespace bn::standins
{

class ZipOutput
{
  public:
    explicit ZipOutput(int fd); // the file stays the caller's
    ~ZipOutput();               // an archive not closed is closed
    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;

    zipFile zip() const { return m_zip; } // null when it cannot be opened
    // Writes the central directory and lets go of the file; false when the archive is not whole.
    bool close(const char* comment);
    // The errno of the first write, seek or close that failed; 0 when none did (or none said why).
    int error() const { return m_error; }
    // How many bytes of the archive were written so far.
    uint64_t written() const { return m_end; }

  private:
    struct Io;
    zipFile m_zip = nullptr;
    int m_error = 0;
    uint64_t m_end = 0;
};

} // namespace bn::standins
