#include "Addapters/mmcommon/WriteLog.h"
#include "platform/win/Folders.h"
#include "platform/win/NamedMutex.h"
#include "support/TempEnv.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kHead = R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d - th\(0x[0-9a-f]+\) \|)";

class WriteLogTest : public ::testing::Test {
protected:
    void SetUp() override { removeLogs(); }
    void TearDown() override { removeLogs(); }
    static void removeLogs()
    {
        fs::remove_all(bn::win::logFilePath());
        fs::remove_all(previousLog());
    }
    static fs::path previousLog() { return bn::win::logFilePath().string() + ".1"; }
};

// What `call` writes to this process's standard output and standard error.
struct Streams {
    std::string out, err;
};

Streams capturing(const std::function<void()>& call)
{
    const std::string dir = bn::test::makeTempDir("streams");
    const std::string outPath = dir + "/out", errPath = dir + "/err";
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = ::dup(1), err = ::dup(2);
    const int outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(outFile, 1);
    ::dup2(errFile, 2);
    call();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (int fd : {out, err, outFile, errFile}) ::close(fd);
    Streams streams{bn::test::readFile(outPath), bn::test::readFile(errPath)};
    fs::remove_all(dir);
    return streams;
}

// The messages of a log's records, in order: each record a line of its own, ended (the messages here
// have no line breaks).
std::vector<std::string> messagesOf(const std::string& text)
{
    std::vector<std::string> messages;
    const std::regex head(kHead);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the last record ends its line";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t bar = line.find(") |");
        if (bar != std::string::npos && std::regex_match(line.substr(0, bar + 3), head))
            messages.push_back(line.substr(bar + 3));
        else
            ADD_FAILURE() << "not a record: " << line.substr(0, 80);
        start = end + 1;
    }
    return messages;
}

} // namespace

TEST_F(WriteLogTest, AppendsOneRecordPerCall)
{
    const Streams streams = capturing([] {
        EXPECT_EQ(WriteLog(u"CBNReferences : replacing old reference"), 0);
        // Outside text stands as it is: no format is read from it.
        EXPECT_EQ(WriteLog(u"Topic %s %n %x \u00e9"), 0);
    });

    const std::string log = bn::test::readFile(bn::win::logFilePath());
    EXPECT_TRUE(std::regex_match(
        log, std::regex(kHead + "CBNReferences : replacing old reference\n" + kHead + "Topic %s %n %x \xc3\xa9\n")))
        << log;
    // The same records on the standard error stream; the standard output is the loading program's own
    // (a tool printing a document, an automation client).
    EXPECT_EQ(streams.err, log);
    EXPECT_EQ(streams.out, "");

    struct stat st {};
    ASSERT_EQ(stat(bn::win::logFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WriteLogTest, ALogThatCannotBeOpenedGivesOne)
{
    const fs::path log = bn::win::logFilePath();
    const fs::path elsewhere = fs::path(bn::test::makeTempDir("log-target")) / "other.log";
    // A folder in the log's place, and a link planted there that would send the records elsewhere.
    fs::create_directory(log);
    const Streams streams = capturing([] { EXPECT_EQ(WriteLog(u"first"), 1); });
    EXPECT_EQ(streams.err, "create log file error\n");
    EXPECT_EQ(streams.out, "");
    fs::remove(log);
    fs::create_symlink(elsewhere, log);
    capturing([] { EXPECT_EQ(WriteLog(u"second"), 1); });
    EXPECT_FALSE(fs::exists(elsewhere));
    fs::remove(log);
    fs::remove_all(elsewhere.parent_path());

    capturing([] { EXPECT_EQ(WriteLog(u"third"), 0); });
    EXPECT_EQ(messagesOf(bn::test::readFile(log)), std::vector<std::string>{"third"});
}

TEST_F(WriteLogTest, ALogMovedAsideOrRemovedIsBegunAgainInItsPlace)
{
    const fs::path log = bn::win::logFilePath();
    const fs::path moved = fs::path(bn::test::makeTempDir("moved")) / "moved.log";
    capturing([&] {
        WriteLog(u"one");
        fs::rename(log, moved); // as another process does when the log is full
        WriteLog(u"two");
        fs::remove(log);
        WriteLog(u"three");
        // A link planted after the file was opened is not followed either.
        fs::remove(log);
        fs::create_symlink(moved, log);
        EXPECT_EQ(WriteLog(u"four"), 1);
    });
    EXPECT_EQ(messagesOf(bn::test::readFile(moved)), std::vector<std::string>{"one"});
    fs::remove(log);
    capturing([] { WriteLog(u"five"); });
    EXPECT_EQ(messagesOf(bn::test::readFile(log)), std::vector<std::string>{"five"});
    fs::remove_all(moved.parent_path());
}

TEST_F(WriteLogTest, AFullLogBecomesThePreviousOneSoTheLogsStayBounded)
{
    const std::u16string filler(32 * 1024, u'x');
    const size_t record = kHead.size() + filler.size() + 16; // more than a record takes
    const int perFile = int(WriteLogLimit / (filler.size() + 8)) + 1;
    std::vector<std::string> written;
    capturing([&] {
        for (int i = 0; i < 3 * perFile; ++i) {
            const std::string number = std::to_string(i);
            written.push_back(number + " " + std::string(filler.size(), 'x'));
            WriteLog(std::u16string(number.begin(), number.end()) + u" " + filler);
        }
    });
    const fs::path log = bn::win::logFilePath();
    ASSERT_TRUE(fs::exists(previousLog()));
    EXPECT_LE(fs::file_size(log), uintmax_t(WriteLogLimit));
    EXPECT_LE(fs::file_size(previousLog()), uintmax_t(WriteLogLimit));
    EXPECT_GT(fs::file_size(previousLog()), uintmax_t(WriteLogLimit) - record);
    // The two files hold the latest records whole and in order.
    std::vector<std::string> kept = messagesOf(bn::test::readFile(previousLog()));
    for (const std::string& message : messagesOf(bn::test::readFile(log))) kept.push_back(message);
    ASSERT_FALSE(kept.empty());
    EXPECT_GE(kept.size(), size_t(perFile) - 1);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), written.end() - ptrdiff_t(kept.size())));
}

TEST_F(WriteLogTest, WaitsForTheSharedLock)
{
    // Another holder of the lock, as the main program or another adapter's process would be.
    bn::win::NamedMutex other("{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}");
    ASSERT_TRUE(other.lock());
    std::atomic<bool> written{false};
    std::thread writer([&] {
        WriteLog(u"after the lock");
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(written) << "the record was written while another held the lock";
    EXPECT_FALSE(fs::exists(bn::win::logFilePath()) &&
                 !messagesOf(bn::test::readFile(bn::win::logFilePath())).empty());
    other.unlock();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(messagesOf(bn::test::readFile(bn::win::logFilePath())), std::vector<std::string>{"after the lock"});
}

// A batch keeps every record as it would be alone, in order, and writes them under the shared lock
// when the outermost batch ends; a large batch is written as it grows, so none is held back long.
TEST_F(WriteLogTest, ABatchWritesTheSameRecordsTogetherUnderTheLock)
{
    const Streams streams = capturing([&] {
        // Another holder of the lock keeps the batch waiting at its end.
        bn::win::NamedMutex other("{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}");
        ASSERT_TRUE(other.lock());
        std::atomic<bool> ended{false};
        std::thread writer([&] {
            {
                const WriteLogBatch outer;
                {
                    const WriteLogBatch inner;
                    EXPECT_EQ(WriteLog(u"Update topic caption"), 0);
                    EXPECT_EQ(WriteLog(u"Update guid"), 0);
                }
                EXPECT_FALSE(fs::exists(bn::win::logFilePath())) << "written before the outer batch ended";
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(ended) << "the batch was written while another held the lock";
        EXPECT_FALSE(fs::exists(bn::win::logFilePath()));
        other.unlock();
        writer.join();
    });
    EXPECT_EQ(messagesOf(bn::test::readFile(bn::win::logFilePath())),
              (std::vector<std::string>{"Update topic caption", "Update guid"}));
    EXPECT_EQ(streams.err, bn::test::readFile(bn::win::logFilePath()));
    removeLogs();

    capturing([] {
        const WriteLogBatch large;
        const std::u16string message(1000, u'x');
        for (int i = 0; i < 100; ++i) WriteLog(message);
        ASSERT_TRUE(fs::exists(bn::win::logFilePath())) << "100 KB held back";
        EXPECT_GE(messagesOf(bn::test::readFile(bn::win::logFilePath())).size(), 60u);
    });
}
