// Why a document file is refused before any reader looks at it, and how a refusal is told.
#include "common/OpenRefusal.h"
#include "support/TempEnv.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Widens each byte on its own into a UTF-16 unit, so only ASCII paths come through unchanged.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// An empty problem text means the file can be opened. An empty path is refused as a file that does
// not exist, and a named pipe is told apart from a folder.
TEST(OpenRefusal, FilesThatCannotBeReadAreNamedWithTheirReason)
{
    const std::string dir = bn::test::makeTempDir("refusal");
    std::ofstream(dir + "/map.bnp") << "x";
    ::mkfifo((dir + "/pipe.bnp").c_str(), 0600);
    const struct {
        std::string path;
        const char16_t* problem;
    } cases[] = {
        {dir + "/map.bnp", u""},
        {dir + "/missing.bnp", u"The file does not exist."},
        {dir, u"It is a folder, not a file."},
        {dir + "/pipe.bnp", u"It is not a regular file."},
        {"", u"The file does not exist."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileAccessProblem(U16(c.path)), c.problem) << c.path;

    // A file its user may not read, and one in a folder the user may not enter.
    const std::string locked = bn::test::makeTempDir("locked");
    std::ofstream(locked + "/secret.bnp") << "x";
    std::filesystem::create_directory(locked + "/closed");
    std::ofstream(locked + "/closed/inner.bnp") << "x";
    // The two checks run inside runUnprivileged and come back as a string naming those that
    // failed, so one outer EXPECT_EQ against the empty string reports them. Mode 0 on the file
    // takes away read permission. On the folder it takes away search permission, so the file
    // inside cannot be reached at all.
    const std::string failures = bn::test::runUnprivileged({locked}, [&]() -> std::string {
        ::chmod((locked + "/secret.bnp").c_str(), 0);
        ::chmod((locked + "/closed").c_str(), 0);
        std::string failed;
        if (FileAccessProblem(U16(locked + "/secret.bnp")) != u"You are not allowed to read it.") failed += "file ";
        if (FileAccessProblem(U16(locked + "/closed/inner.bnp")) !=
            u"You are not allowed to reach the folder that holds it.")
            failed += "folder ";
        return failed;
    });
    EXPECT_EQ(failures, "");

    // The message quotes the path in curly quotes and puts the problem after a blank line.
    EXPECT_EQ(OpenRefusalMessage(u"/maps/a.bnp", u"The file does not exist."),
              u"Cannot open \u201C/maps/a.bnp\u201D.\n\nThe file does not exist.");
    // A reader's own description is used as it stands; only an empty one falls back to the generic
    // text, which carries the code in hexadecimal.
    EXPECT_EQ(OpenFailureReason(u"The archive is damaged.", 0x80004005L), u"The archive is damaged.");
    EXPECT_EQ(OpenFailureReason(u"", 0x80004005L), u"It could not be read as a document (error 0x80004005).");
}

} // namespace
