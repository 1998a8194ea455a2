#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "Addapters/mmcommon/ProcessCopiesFolder.h"
#include "common/AttachmentTempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(TempAttachmentCopies, PrivateCopiesThatGoAgain)
{
    const fs::path other = GetAttachmentTempFolder() / "someone else's";
    std::ofstream(other) << "x";
    fs::path first, second;
    {
        TempAttachmentCopies copies;
        first = copies.Create();
        second = copies.Create();
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), GetAttachmentTempFolder() / ("copies-" + std::to_string(getpid())));
        EXPECT_TRUE(std::regex_match(first.filename().string(),
                                     std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")));
        struct stat st {};
        ASSERT_EQ(stat(first.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        copies.Remove(first);
        copies.Remove(other); // not one of its own
        EXPECT_FALSE(fs::exists(first));
        EXPECT_TRUE(fs::exists(second));
        EXPECT_TRUE(fs::exists(other));
        EXPECT_EQ(copies.Copies().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(other));
    fs::remove(other);
}

// A copy made under a name is that plain name in a new folder of its own (a name that would climb
// out of it, or say nothing, is made plain), and goes with its folder.
TEST(TempAttachmentCopies, NamedCopiesInFoldersOfTheirOwn)
{
    fs::path plan, climb, again, empty;
    {
        TempAttachmentCopies copies;
        plan = copies.CreateNamed("plan.mmap");
        again = copies.CreateNamed("plan.mmap");
        climb = copies.CreateNamed("../../x.mmap");
        empty = copies.CreateNamed("");
        ASSERT_FALSE(plan.empty() || again.empty() || climb.empty() || empty.empty());
        EXPECT_EQ("plan.mmap", plan.filename());
        EXPECT_NE(plan.parent_path(), again.parent_path());
        EXPECT_EQ(plan.parent_path().parent_path(), GetAttachmentTempFolder() / ("copies-" + std::to_string(getpid())));
        EXPECT_EQ(".._.._x.mmap", climb.filename());
        EXPECT_EQ(climb.parent_path().parent_path(), plan.parent_path().parent_path());
        EXPECT_EQ("copy", empty.filename());
        struct stat st {};
        ASSERT_EQ(stat(plan.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        std::ofstream(plan.parent_path() / "beside") << "made by whoever wrote the copy";
        copies.Remove(plan);
        EXPECT_FALSE(fs::exists(plan.parent_path()));
        EXPECT_TRUE(fs::exists(again));
    }
    EXPECT_FALSE(fs::exists(again.parent_path()));
    EXPECT_FALSE(fs::exists(climb.parent_path()));
}

// A process killed leaves its copies; the next process removes them, and never those of a process
// still running.
TEST(TempAttachmentCopies, CopiesOfEndedProcessesGoAtTheNextStart)
{
    const fs::path temp = GetAttachmentTempFolder();
    // A child makes a copy and waits to be killed, or is killed at once.
    const auto child = [](bool wait, int pipeEnd) {
        const pid_t pid = fork();
        if (pid == 0) {
            TempAttachmentCopies copies;
            const fs::path copy = copies.Create();
            const std::string path = copy.string() + "\n";
            if (write(pipeEnd, path.data(), path.size()) < 0) _exit(1);
            if (wait) pause();
            raise(SIGKILL);
        }
        return pid;
    };
    const auto readPath = [](int fd) {
        std::string path;
        char c = 0;
        while (read(fd, &c, 1) == 1 && c != '\n')
            path += c;
        return fs::path(path);
    };
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    const pid_t killed = child(false, ends[1]);
    const fs::path left = readPath(ends[0]);
    waitpid(killed, nullptr, 0);
    ASSERT_FALSE(left.empty());
    EXPECT_TRUE(fs::exists(left)) << "killed, it removed nothing";
    const pid_t running = child(true, ends[1]);
    const fs::path held = readPath(ends[0]);
    ASSERT_FALSE(held.empty());
    EXPECT_FALSE(fs::exists(left.parent_path())) << "the next process removed it as it started";
    // Neither a link nor a file of the folders' form is followed or taken.
    const fs::path elsewhere = fs::path(temp).parent_path() / "not-the-copies";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep") << "x";
    fs::create_directory_symlink(elsewhere, temp / "copies-link");
    std::ofstream(temp / "copies-file") << "x";

    RemoveCopiesOfEndedProcesses(temp);
    EXPECT_TRUE(fs::exists(held)) << "its process runs";
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));
    EXPECT_TRUE(fs::exists(temp / "copies-file"));

    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    RemoveCopiesOfEndedProcesses(temp);
    EXPECT_FALSE(fs::exists(held.parent_path()));
    // This process's own folder stays while it runs.
    TempAttachmentCopies own;
    const fs::path mine = own.Create();
    RemoveCopiesOfEndedProcesses(temp);
    EXPECT_TRUE(fs::exists(mine));
    close(ends[0]), close(ends[1]);
    fs::remove(temp / "copies-link");
    fs::remove(temp / "copies-file");
    fs::remove_all(elsewhere);
}
