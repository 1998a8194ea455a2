// The output of one save. Everything goes into a new temporary file beside the target, which
// replaces the target only when the whole document was written and flushed to disk: a save that
// fails on the way leaves the previous file as it was and removes the temporary one.
//
// Over a ".bnp" the temporary file is a zip archive: attachment entries are added while the
// document is written, and the document itself, collected in memory, becomes the last entry
// "Document.xml" when the stream is committed.
#pragma once
#include "Addapters/xml/ZipArchive.h"
#include "platform/com/Types.h"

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

    // Creates the temporary file for `path` (UTF-16) in the target's folder and, when `zipped`,
    // starts an archive on it. E_FAIL when the file cannot be created, or the target is a folder.
    HRESULT Open(std::u16string_view path, bool zipped);
    // Document bytes: collected for the archive, or written to the file.
    HRESULT Write(const void* bytes, size_t count);
    // Adds an archive entry from memory. An empty block adds nothing: the archive cannot hold an
    // empty memory entry, and a missing entry reads back as an attachment without bytes.
    HRESULT AddZipEntryFromMemory(std::u16string_view name, const void* bytes, size_t size);
    // Finishes the archive, flushes the file and renames it over the target. Any failure, also one
    // from an earlier call, discards the temporary file and is returned.
    HRESULT Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    bool IsZipped() const { return m_bZipped; }
    // The first failure of a Write or AddZipEntryFromMemory, or S_OK.
    HRESULT Failure() const { return m_hrFailure; }
    // The temporary file while the stream is open (for tests).
    const std::string& TemporaryPath() const { return m_tempPath; }

  private:
    HRESULT Fail(HRESULT hr);
    HRESULT FinishArchive();

    int m_fd = -1;
    HZIP m_zip = nullptr;
    bool m_bZipped = false;
    HRESULT m_hrFailure = S_OK;
    std::string m_targetPath;
    std::string m_tempPath;
    std::vector<char> m_document; // the document while zipped
};
