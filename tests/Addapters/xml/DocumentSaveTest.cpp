// Saving never destroys the previous file: a save that fails on the way leaves the old document as
// it was, no temporary file behind, and reports the failure with its text.
#include "AdapterFixture.h"

#include "Addapters/xml/CDocumentStream.h"
#include "support/Unprivileged.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using bn::com::CComBSTR;

namespace bn::test
{
namespace
{

// Files cannot grow past `limit` bytes while this lives; writes beyond fail instead of killing the
// process.
class FileSizeLimit
{
  public:
    // Saves the current limit and ignores SIGXFSZ, whose default action ends the process when a
    // write passes RLIMIT_FSIZE; with the signal ignored, the write fails with EFBIG instead. Only
    // the soft limit is lowered, so the destructor can raise it back without privilege.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit first, then the earlier SIGXFSZ handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

  private:
    rlimit m_saved{};
    // The disposition SIGXFSZ had before, as returned by std::signal.
    void (*m_handler)(int);
};

// Every test starts with the 20000-byte "big.bin" in dir and a map of one topic named "old".
class DocumentSave : public AdapterTest
{
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        std::string big(20000, 'x');
        writeText(PathOf("big.bin"), big);
        Build(R"({"tasks": [{"name": "old"}]})");
    }

    // A larger map than the old one, with an attachment.
    void MakeLargerMap()
    {
        // Clears first. The result is one topic with big.bin attached, followed by 200 topics with
        // notes, with commas only between entries.
        Clear();
        std::string tasks;
        for (int i = 0; i < 200; ++i)
            tasks += std::string(i ? "," : "") + R"({"name": "new topic )" + std::to_string(i) +
                     R"(", "note": {"rtf": "some text"}})";
        Build(R"({"tasks": [{"name": "files", "attachments": [{"name": "big.bin", "file": "big.bin"}]},)" + tasks +
              "]}");
    }
};

// For each container, the test saves the small map and keeps its bytes and the folder listing. It
// then builds the larger map and saves it with files capped at the old size plus 100 bytes, a cap
// the larger file passes.
TEST_F(DocumentSave, FailedWriteKeepsThePreviousFile)
{
    for (const char* name : {"map.bnp", "map.bn"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(S_OK, Save(PathOf(name)));
        const std::vector<char> old = readBytes(PathOf(name));
        const std::vector<std::string> files = filesIn(dir);
        MakeLargerMap();
        adapter->TaskNew(1);
        HRESULT hr;
        {
            // The block ends the limit before anything below reads or writes files.
            FileSizeLimit limit(old.size() + 100);
            hr = Save(PathOf(name));
        }
        EXPECT_EQ(E_FAIL, hr);
        EXPECT_EQ("Failed to save document.", TakeErrorText());
        EXPECT_EQ(old, readBytes(PathOf(name)));
        EXPECT_EQ(files, filesIn(dir)) << "no temporary file stays";
        VARIANT_BOOL modified = VARIANT_FALSE;
        adapter->get_IsModified(&modified);
        EXPECT_EQ(VARIANT_TRUE, modified) << "a failed save changes no state";
        EXPECT_NE(std::string::npos, DumpOfFile(PathOf(name)).find("\"old\""));
        // Puts back the one-topic map so the next container starts where the first one did.
        Clear();
        Build(R"({"tasks": [{"name": "old"}]})");
    }
}

TEST_F(DocumentSave, TargetsThatCannotBeCreated)
{
    fs::create_directory(PathOf("folder.bn"));
    const std::pair<std::string, std::string> cases[] = {
        {PathOf("missing/map.bnp"), "Failed to open specified file."},
        {PathOf("folder.bn"), "It is a folder, not a file: the document was not saved. Save it under a file name."},
        {std::string(), "Failed to open specified file."},
    };
    for (const auto& [target, message] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(E_FAIL, Save(target));
        EXPECT_EQ(message, TakeErrorText());
    }
    EXPECT_EQ((std::vector<std::string>{"big.bin", "folder.bn"}), filesIn(dir));
    EXPECT_TRUE(fs::is_empty(PathOf("folder.bn")));
}

TEST_F(DocumentSave, ReplacingKeepsModeAndLinks)
{
    // 100000 bytes is far more than the one-topic map needs, so a save that wrote over the old
    // file in place without cutting it would leave a file at least that long.
    writeText(PathOf("old.bn"), std::string(100000, 'z'));
    ::chmod(PathOf("old.bn").c_str(), 0640);
    ASSERT_EQ(S_OK, Save(PathOf("old.bn")));
    struct stat info {
    };
    ASSERT_EQ(0, ::stat(PathOf("old.bn").c_str(), &info));
    // The replacing file keeps 0640 rather than a new file's default mode.
    EXPECT_EQ(0640u, info.st_mode & 07777);
    EXPECT_LT(info.st_size, 100000) << "replaced completely";
    EXPECT_NE(std::string::npos, DumpOfFile(PathOf("old.bn")).find("\"old\""));

    // Through a link the file it points to is replaced and the link stays.
    fs::create_directory(PathOf("real"));
    writeText(PathOf("real/map.bnp"), "previous");
    fs::create_symlink(PathOf("real/map.bnp"), PathOf("link.bnp"));
    ASSERT_EQ(S_OK, Save(PathOf("link.bnp")));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.bnp")));
    EXPECT_NE(std::string::npos, DumpOfFile(PathOf("real/map.bnp")).find("\"old\""));
    // Nothing but the document is left beside the real file.
    EXPECT_EQ((std::vector<std::string>{"map.bnp"}), filesIn(PathOf("real")));
}

// runUnprivileged runs the lambda, which returns the text of each failure it finds; an empty
// string means none.
TEST_F(DocumentSave, ProtectionOwnersAndReadOnlyFoldersHold)
{
    writeText(PathOf("protected.bn"), "keep me");
    ::chmod(PathOf("protected.bn").c_str(), 0444);
    fs::create_directory(PathOf("shared"));
    writeText(PathOf("shared/map.bnp"), "previous");
    const std::string failures = runUnprivileged({dir}, [&]() -> std::string {
        ::chmod(PathOf("shared").c_str(), 0555);
        std::string failed;
        // Refused as writing the file in place would be: the rename must not get round the protection.
        if (Save(PathOf("protected.bn")) != E_FAIL ||
            TakeErrorText().rfind("The file is write-protected: the document was not saved.", 0) != 0)
            failed += "a write-protected file was replaced; ";
        // A writable file in a folder the user may not change is still saved.
        if (Save(PathOf("shared/map.bnp")) != S_OK) failed += "the file in a read-only folder was not saved; ";
        return failed;
    });
    EXPECT_EQ("", failures);
    ::chmod(PathOf("shared").c_str(), 0755);
    // Only the first seven bytes, "keep me", are compared.
    EXPECT_EQ("keep me", std::string(readBytes(PathOf("protected.bn")).data(), 7));
    EXPECT_NE(std::string::npos, DumpOfFile(PathOf("shared/map.bnp")).find("\"old\""));
    EXPECT_EQ((std::vector<std::string>{"map.bnp"}), filesIn(PathOf("shared")));

    // Changing a file's owner to other ids needs root, so this part runs only with effective user
    // id 0. The save must give the new file the old file's owner and group.
    if (::geteuid() == 0) {
        // Another user's document saved by root stays theirs.
        writeText(PathOf("theirs.bnp"), "previous");
        ASSERT_EQ(0, ::chown(PathOf("theirs.bnp").c_str(), 1234, 5678));
        ASSERT_EQ(S_OK, Save(PathOf("theirs.bnp")));
        struct stat info {
        };
        ASSERT_EQ(0, ::stat(PathOf("theirs.bnp").c_str(), &info));
        EXPECT_EQ(1234u, info.st_uid);
        EXPECT_EQ(5678u, info.st_gid);
    }
}

TEST_F(DocumentSave, NamesAsLongAsAFolderTakesSave)
{
    // 255 bytes, the longest name a folder entry holds; the temporary file must still fit.
    for (const char* suffix : {".bnp", ".bn"}) {
        // For ".bnp" this gives 251 'n' characters plus the suffix, 255 bytes in all.
        const std::string name = std::string(255 - std::strlen(suffix), 'n') + suffix;
        SCOPED_TRACE(suffix);
        ASSERT_EQ(S_OK, Save(PathOf(name)));
        EXPECT_NE(std::string::npos, DumpOfFile(PathOf(name)).find("\"old\""));
    }
}

// Open makes a temporary file, whose path TemporaryPath returns. Write goes there, and only Commit
// puts it in place of the target, once.
TEST_F(DocumentSave, StreamCommitsOrLeavesNothing)
{
    const std::u16string target = bn::com::utf8ToUtf16(PathOf("stream.bnp"));
    {
        CDocumentStream stream;
        ASSERT_EQ(S_OK, stream.Open(target, true));
        EXPECT_TRUE(fs::exists(stream.TemporaryPath()));
        // Eight bytes, counted by hand because the literal holds zero bytes: FF FE, then "</>" in
        // little-endian UTF-16.
        EXPECT_EQ(S_OK, stream.Write("\xFF\xFE<\0/\0>\0", 8));
        EXPECT_EQ(S_OK, stream.AddZipEntryFromMemory(u"bn_attachments/empty", "", 0)) << "an empty entry adds nothing";
    } // not committed: discarded
    // The stream went out of scope without Commit, so its temporary file is gone and no stream.bnp
    // was made.
    EXPECT_EQ((std::vector<std::string>{"big.bin"}), filesIn(dir));

    CDocumentStream stream;
    ASSERT_EQ(S_OK, stream.Open(target, true));
    EXPECT_EQ(S_OK, stream.Write("\xFF\xFE<\0p\0/\0>\0", 10));
    EXPECT_EQ(S_OK, stream.Commit());
    EXPECT_EQ((std::vector<std::string>{"big.bin", "stream.bnp"}), filesIn(dir));
    EXPECT_EQ(E_UNEXPECTED, stream.Commit()) << "a stream commits once";
    // The committed file opens, and its dump starts with the properties object.
    EXPECT_EQ("{\n  \"properties\": {\n", DumpOfFile(PathOf("stream.bnp")).substr(0, 20));
}

} // namespace
} // namespace bn::test

namespace bn::test
{
namespace
{

// SaveProblem turns an errno value into the text that begins a save failure message; each case
// checks only the start of that text.
TEST(DocumentSaveProblem, AFullDiskAndAWriteProtectedFileAreNamed)
{
    const std::pair<int, const char16_t*> cases[] = {
        {ENOSPC, u"The disk is full"}, {EDQUOT, u"The disk is full"},         {EACCES, u"The file is write-protected"},
        {EPERM, u"The file is write-protected"}, {EROFS, u"The file is write-protected"}, {EIO, u""},
    };
    for (const auto& [error, start] : cases)
        EXPECT_EQ(0u, CDocumentStream::SaveProblem(error).rfind(start, 0)) << error;
    // EFBIG, the error a write past FileSizeLimit fails with, gets no text.
    EXPECT_TRUE(CDocumentStream::SaveProblem(EFBIG).empty());
}

} // namespace
} // namespace bn::test
