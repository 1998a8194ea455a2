#include "platform/win/SaveFile.h"

#include "platform/win/FileIo.h"
#include "support/TempEnv.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bn::test::filesIn;
using bn::win::SaveFile;

namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) { return bn::test::readFile(path); }

int save(const std::string& path, const std::string& text) { return SaveFile::write(path, text.data(), text.size()); }

struct stat statOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
    return st;
}

class SaveFileTest : public testing::Test {
protected:
    void SetUp() override { dir = bn::test::makeTempDir("save"); }
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

TEST_F(SaveFileTest, ReplacesTheWholeFileAtOnceAndKeepsWhatItLooksLike)
{
    const std::string path = PathOf("doc.bn");
    writeText(path, "old content");
    ::chmod(path.c_str(), 0640);
    // As root the file may belong to someone else; the new one must too.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown(path.c_str(), 1234, 5678));
    }
    const struct stat before = statOf(path);
    // A reader that has the old file open keeps reading the old content whole: the new content is a
    // new file put in its place, never the old one written over.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    SaveFile file;
    ASSERT_EQ(0, file.open(path));
    EXPECT_TRUE(file.byRename());
    ASSERT_TRUE(bn::win::writeAll(file.fd(), "new", 3));
    EXPECT_EQ("old content", readText(path)) << "nothing shows before the commit";
    ASSERT_EQ(0, file.commit());

    EXPECT_EQ("new", readText(path));
    char seen[32] = {};
    EXPECT_EQ(11, ::pread(reader, seen, sizeof seen, 0));
    EXPECT_STREQ("old content", seen);
    ::close(reader);
    const struct stat after = statOf(path);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(0640u, after.st_mode & 07777);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
    EXPECT_EQ(std::vector<std::string>{"doc.bn"}, filesIn(dir)) << "no temporary file stays";
}

TEST_F(SaveFileTest, NewFilesAndTargetsThatAreNoFiles)
{
    EXPECT_EQ(0, save(PathOf("fresh.xml"), "x"));
    EXPECT_EQ(0600u, statOf(PathOf("fresh.xml")).st_mode & 0600);
    fs::create_directory(PathOf("folder.bn"));
    const struct {
        std::string path;
        int error;
    } cases[] = {{PathOf("folder.bn"), EISDIR}, {PathOf("missing/doc.bn"), ENOENT}, {"", EINVAL},
                 {"/dev/null", EINVAL}};
    for (const auto& c : cases)
        EXPECT_EQ(c.error, save(c.path, "x")) << c.path;
    EXPECT_EQ((std::vector<std::string>{"folder.bn", "fresh.xml"}), filesIn(dir));
}

TEST_F(SaveFileTest, FilesARenameWouldNotKeepAreWrittenInPlace)
{
    // Two names for one file: both must show the new content.
    writeText(PathOf("a.bn"), "old old old");
    fs::create_hard_link(PathOf("a.bn"), PathOf("b.bn"));
    SaveFile file;
    ASSERT_EQ(0, file.open(PathOf("a.bn")));
    EXPECT_FALSE(file.byRename());
    ASSERT_TRUE(bn::win::writeAll(file.fd(), "new", 3));
    EXPECT_EQ("old old old", readText(PathOf("a.bn"))) << "the old content stays until the commit";
    ASSERT_EQ(0, file.commit());
    EXPECT_EQ("new", readText(PathOf("a.bn")));
    EXPECT_EQ("new", readText(PathOf("b.bn")));
    EXPECT_EQ(2u, statOf(PathOf("a.bn")).st_nlink);
}

// A file replaced by a link to another takes its content without a byte written, read-only; where
// the link would not be the file a save leaves (another mode, another name sharing the file, a
// symbolic link, none there) the target stays as it was.
TEST_F(SaveFileTest, AFileIsReplacedByALinkOnlyWhereTheLinkLooksLikeASavedFile)
{
    const std::string from = PathOf("unpacked");
    writeText(from, "new content");
    ::chmod(from.c_str(), 0400);
    writeText(PathOf("shared"), "old");
    fs::create_hard_link(PathOf("shared"), PathOf("other-name"));
    writeText(PathOf("readable"), "old");
    ::chmod(PathOf("readable").c_str(), 0644);
    fs::create_symlink(PathOf("readable"), PathOf("symlink"));
    const struct {
        const char* name;
        int error;
    } refused[] = {{"shared", EINVAL}, {"readable", EPERM}, {"symlink", EINVAL}, {"missing", ENOENT}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error, SaveFile::replaceByLink(PathOf(c.name), from));
        if (c.error != ENOENT) {
            EXPECT_EQ("old", readText(PathOf(c.name)));
        }
    }

    const std::string target = PathOf("copy");
    writeText(target, "");
    ::chmod(target.c_str(), 0600);
    ASSERT_EQ(0, SaveFile::replaceByLink(target, from));
    EXPECT_EQ("new content", readText(target));
    EXPECT_EQ(statOf(from).st_ino, statOf(target).st_ino);
    EXPECT_EQ(0400u, statOf(target).st_mode & 07777);
    EXPECT_EQ((std::vector<std::string>{"copy", "other-name", "readable", "shared", "symlink", "unpacked"}),
              filesIn(dir))
        << "no temporary file stays";
}

TEST_F(SaveFileTest, PermissionsHoldAsForAnInPlaceWrite)
{
    writeText(PathOf("protected.bn"), "keep me");
    ::chmod(PathOf("protected.bn").c_str(), 0444);
    fs::create_directory(PathOf("locked"));
    writeText(PathOf("locked/params.xml"), "old settings, longer than the new");
    writeText(PathOf("locked/readonly.xml"), "old");
    ::chmod(PathOf("locked/readonly.xml").c_str(), 0444);
    const std::string result = bn::test::runUnprivileged({dir}, [&]() -> std::string {
        ::chmod(PathOf("locked").c_str(), 0555);
        std::string failures;
        // A write-protected file is refused, even though its folder would let a rename replace it.
        if (const int rc = save(PathOf("protected.bn"), "new"); rc != EACCES)
            failures += "protected file: " + std::to_string(rc) + "; ";
        // A writable file in a read-only folder is written in place.
        if (const int rc = save(PathOf("locked/params.xml"), "new"); rc != 0)
            failures += "read-only folder: " + std::to_string(rc) + "; ";
        if (const int rc = save(PathOf("locked/readonly.xml"), "new"); rc != EACCES)
            failures += "read-only file in a read-only folder: " + std::to_string(rc) + "; ";
        if (const int rc = save(PathOf("locked/new.xml"), "new"); rc != EACCES)
            failures += "new file in a read-only folder: " + std::to_string(rc) + "; ";
        return failures;
    });
    EXPECT_EQ("", result);
    ::chmod(PathOf("locked").c_str(), 0755);
    EXPECT_EQ("keep me", readText(PathOf("protected.bn")));
    EXPECT_EQ("new", readText(PathOf("locked/params.xml")));
    EXPECT_EQ("old", readText(PathOf("locked/readonly.xml")));
    EXPECT_EQ((std::vector<std::string>{"params.xml", "readonly.xml"}), filesIn(PathOf("locked")));
}

TEST_F(SaveFileTest, ASaveKilledMidWriteLeavesTheOldFileAndIsCleanedUpLater)
{
    const std::string path = PathOf("map.bnp");
    writeText(path, "the map before");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveFile file;
        if (file.open(path) == 0) (void)!::write(file.fd(), "half of the new ma", 18);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ("the map before", readText(path));
    ASSERT_EQ(2u, filesIn(dir).size()) << "the dead save's temporary file";

    // A save in progress holds its temporary file: the next save removes only the dead one.
    SaveFile running;
    ASSERT_EQ(0, running.open(path));
    EXPECT_EQ(2u, filesIn(dir).size());
    ASSERT_EQ(0, save(path, "the map after"));
    EXPECT_EQ((std::vector<std::string>{fs::path(running.temporaryPath()).filename().string(), "map.bnp"}),
              filesIn(dir));
    EXPECT_EQ("the map after", readText(path));
    running.discard();
    EXPECT_EQ(std::vector<std::string>{"map.bnp"}, filesIn(dir));

    // Other hidden files beside it are none of its business.
    writeText(PathOf(".map.bnp.notours.tmp"), "x");
    writeText(PathOf(".other.bnp.0123456789ab.tmp"), "x");
    ASSERT_EQ(0, save(path, "again"));
    EXPECT_EQ(3u, filesIn(dir).size());
}

TEST_F(SaveFileTest, AnInPlaceSaveKilledBetweenPiecesLeavesACopyOfTheOldDocument)
{
    // A hard link forces the in-place copy; a file size limit kills the save (SIGXFSZ) between the
    // first and the second piece of the new content, after the old content was kept.
    const std::string path = PathOf("map.bnp"), old(512u << 10, 'o'), fresh(3u << 20, 'n');
    writeText(path, old);
    fs::create_hard_link(path, PathOf("link.bnp"));
    const std::string copy = bn::win::recoveryCopyPath(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveFile file;
        if (file.open(path) != 0 || !bn::win::writeAll(file.fd(), fresh.data(), fresh.size())) ::_exit(2);
        const struct rlimit limit {1536u << 10, 1536u << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)file.commit();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::string torn = readText(path);
    EXPECT_TRUE(torn != old && torn != fresh) << "the target is torn: " << torn.size() << " bytes";
    EXPECT_EQ(old, readText(copy)) << "the old document is kept whole";
    EXPECT_EQ(0700u, statOf(fs::path(copy).parent_path().string()).st_mode & 0777);
    EXPECT_EQ(0600u, statOf(copy).st_mode & 0777);

    // The copy keeps the map's extension last, so that it opens as a map; the note names it.
    EXPECT_EQ(".bnp", fs::path(copy).extension().string());
    EXPECT_EQ(0u, fs::path(copy).filename().string().rfind("map.", 0));
    EXPECT_NE(std::string::npos, bn::win::interruptedSaveNote(path, "map").find("\"" + copy + "\""));

    // The next in-place save that completes removes the copy.
    ASSERT_EQ(0, save(path, "whole"));
    EXPECT_EQ("whole", readText(PathOf("link.bnp")));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ("", bn::win::interruptedSaveNote(path, "map"));
}

// A copy left by a save that another process finished later, or under the name earlier versions
// gave it (<name>.<hash>), is named as long as it is there and goes with the next save that
// completes, by rename too: the target is whole again.
TEST_F(SaveFileTest, ACopyLeftBehindIsNamedAndGoesOnceTheTargetIsWhole)
{
    const std::string path = PathOf("map.bnp");
    writeText(path, "torn");
    const std::string copy = bn::win::recoveryCopyPath(path);
    const std::string earlier = (fs::path(copy).parent_path() / ("map.bnp." + fs::path(copy).stem().extension().string().substr(1))).string();
    fs::create_directories(fs::path(copy).parent_path());
    for (const std::string& left : {copy, earlier}) {
        SCOPED_TRACE(left);
        writeText(left, "the map before");
        EXPECT_NE(std::string::npos, bn::win::interruptedSaveNote(path, "map").find("\"" + left + "\""));
        SaveFile file;
        ASSERT_EQ(0, file.open(path));
        ASSERT_TRUE(file.byRename());
        ASSERT_TRUE(bn::win::writeAll(file.fd(), "whole", 5));
        ASSERT_EQ(0, file.commit());
        EXPECT_FALSE(fs::exists(left));
        EXPECT_EQ("whole", readText(path));
    }
}

} // namespace
