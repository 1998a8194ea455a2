/*
 * Checks that writeAll and readAll move a whole buffer through a pipe even though each system call
 * moves only part of it. They must return false when the data ends early or the descriptor is bad.
 * Pipe owns both ends and closes them.
 */
#include "platform/win/FileIo.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(0, ::pipe(fds)); }
    ~Pipe()
    {
        closeWrite();
        ::close(fds[0]);
    }
    void closeWrite()
    {
        // Setting -1 lets the destructor skip an end already closed. It also lets a test cause end
        // of file early.
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(FileIo, MovesEveryByteThroughPartialReadsAndWrites)
{
    // Far more than a pipe holds, so both sides go in many pieces.
    std::vector<char> sent(3 << 20);
    // Multiplying by 7 makes neighbouring bytes differ, so a chunk lost, repeated or out of order
    // fails the comparison.
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = char(i * 7);
    Pipe pipe;
    // The writer needs its own thread: with no reader the pipe fills and writeAll would block for
    // good.
    std::thread writer([&] { EXPECT_TRUE(bn::win::writeAll(pipe.fds[1], sent.data(), sent.size())); });
    std::vector<char> received(sent.size());
    EXPECT_TRUE(bn::win::readAll(pipe.fds[0], received.data(), received.size()));
    writer.join();
    EXPECT_EQ(sent, received);
}

TEST(FileIo, FailsWhenTheFileEndsEarlyOrCannotBeWritten)
{
    Pipe pipe;
    ASSERT_TRUE(bn::win::writeAll(pipe.fds[1], "abc", 3));
    pipe.closeWrite();
    char buffer[4];
    // Only 3 of the 4 bytes arrive before end of file, so the read must fail.
    EXPECT_FALSE(bn::win::readAll(pipe.fds[0], buffer, sizeof buffer));
    EXPECT_FALSE(bn::win::writeAll(-1, "x", 1));
    EXPECT_FALSE(bn::win::readAll(-1, buffer, 1));
}
