/*
 * Feeds byte chunks to a fresh NotifierMessage for each case, then checks the words it yields and
 * its last state. Only the lowercase lines "reload" and "replay" count, ended by "\n" or "\r\n"
 * and split across chunks in any way. An empty, unknown or NUL-carrying line turns the state to
 * Drop, which then sticks, but words taken before that line are kept.
 */
#include "Addins/Alarm/common/NotifierMessage.h"

#include <gtest/gtest.h>

namespace
{

using Word = NotifierMessage::Word;
using State = NotifierMessage::State;

TEST(NotifierMessage, TakesTheTwoWordsInAnyChunksAndDropsEverythingElse)
{
    struct Case {
        std::vector<std::string> chunks;
        std::vector<Word> words;
        State state;
    };
    // 65 bytes with no newline are one over the limit, while 64 still leave More. The 40 plus 25
    // case drops, so the count runs across chunks.
    const std::string longLine(65, 'r');
    const Case cases[] = {
        {{"reload\n"}, {Word::Reload}, State::More},
        {{"re", "pl", "ay\r\n"}, {Word::Replay}, State::More},
        {{"replay\nreload\n"}, {Word::Replay, Word::Reload}, State::More},
        {{"replay"}, {}, State::More}, // not a line yet
        {{"replay\nquit\nreload\n"}, {Word::Replay}, State::Drop},
        {{"\n"}, {}, State::Drop},
        {{"RELOAD\n"}, {}, State::Drop},
        {{std::string("reload\0\n", 8)}, {}, State::Drop},
        {{longLine}, {}, State::Drop},
        {{std::string(64, ' ')}, {}, State::More},
        {{std::string(40, ' '), std::string(25, ' ')}, {}, State::Drop},
        {{"junk\n", "reload\n"}, {}, State::Drop}, // nothing after a drop counts
    };
    for (const Case& c : cases) {
        NotifierMessage message;
        std::vector<Word> words;
        State state = State::More;
        for (const std::string& chunk : c.chunks)
            state = message.Feed(chunk, words);
        EXPECT_EQ(words, c.words) << c.chunks.front();
        EXPECT_EQ(state, c.state) << c.chunks.front();
    }
}

} // namespace
