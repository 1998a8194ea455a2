// The output of one save, through the shared save routine (bn::win::SaveFile): the document goes
// into a new file that replaces the target only when the whole document was written and flushed to
// disk, so a save that fails on the way leaves the previous file as it was.
//
// Over a ".bnp" the temporary file is a zip archive: attachment entries are added while the
// document is written, and the document itself, deflated while it is written, becomes the last
// entry "Document.xml" when the stream is committed (stored instead, where it deflates beyond what
// a reader believes of an archive).
#pragma once
#include "Addapters/xml/ZipArchive.h"
#include "Addapters/xml/ZipDeflatePipe.h"
#include "platform/com/Types.h"
#include "platform/win/SaveFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDocumentStream
{
  public:
    CDocumentStream() = default;
    CDocumentStream(const CDocumentStream&) = delete;
    CDocumentStream& operator=(const CDocumentStream&) = delete;
    // A stream that was not committed is discarded.
    ~CDocumentStream();

    // Prepares the save to `path` (UTF-16) and, when `zipped`, starts an archive on the new content.
    // E_FAIL when the file cannot be created or written (a write-protected file, a folder).
    HRESULT Open(std::u16string_view path, bool zipped);
    // Document bytes: deflated for the archive, or written to the file.
    HRESULT Write(const void* bytes, size_t count);
    HRESULT Write(std::vector<char> bytes);
    // Adds an archive entry from memory. An empty block adds nothing: the archive cannot hold an
    // empty memory entry, and a missing entry reads back as an attachment without bytes.
    HRESULT AddZipEntryFromMemory(std::u16string_view name, const void* bytes, size_t size);
    // Finishes the archive and makes the new content the target's. Any failure, also one from an
    // earlier call, leaves the target as it was and is returned. An archive that the reader would
    // refuse as a zip bomb (blank content beyond the reader's allowance) is not committed: the
    // reason is in Problem().
    HRESULT Commit();
    // Drops the new content; the target is untouched.
    void Discard();

    bool IsOpen() const { return m_file.isOpen(); }
    bool IsZipped() const { return m_bZipped; }
    // The first failure of a Write or AddZipEntryFromMemory, or S_OK.
    HRESULT Failure() const { return m_hrFailure; }
    // Why the save failed, in words for the user, when the reason is one the user can act on: the
    // content (it could not be opened again), a full disk, a write-protected file, a folder; else empty.
    const std::u16string& Problem() const { return m_problem; }
    // The words for a save that failed with `error` (an errno value); empty for other failures.
    static std::u16string SaveProblem(int error);
    // The file that replaces the target while the stream is open, when it goes by rename (for tests).
    const std::string& TemporaryPath() const { return m_file.temporaryPath(); }

  private:
    HRESULT Fail(HRESULT hr);
    HRESULT FinishArchive();

    bn::win::SaveFile m_file;
    HZIP m_zip = nullptr;
    bool m_bZipped = false;
    HRESULT m_hrFailure = S_OK;
    ZipDeflatePipe m_document; // the document while zipped
    std::u16string m_problem;
};
