// The document entry deflated on the pipe's thread while it is written: whatever the pieces it
// comes in, the data is what deflate at level 8 makes of the whole text at once, so archives keep
// their bytes.
#include "Addapters/xml/ZipDeflatePipe.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{

std::vector<unsigned char> deflateWhole(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(Z_OK, deflateInit2(&z, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY));
    std::vector<unsigned char> out(deflateBound(&z, uLong(text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Text like a map's: repetitive, with numbers that change, and some bytes that are not text.
std::string sample(size_t size, bool binary)
{
    std::string text;
    for (unsigned n = 0; text.size() < size; ++n) {
        text += "<task id=\"" + std::to_string(n * 7919 % 32768) + "\" name=\"Topic " + std::to_string(n) + "\"/>\r\n";
        if (binary) text += char(n * 31);
    }
    text.resize(size);
    return text;
}

TEST(ZipDeflatePipe, PiecesOfAnySizeGiveTheBytesOfTheWholeText)
{
    struct Case {
        const char* what;
        size_t size;
        size_t piece;
        bool binary;
    };
    const Case cases[] = {
        {"one small piece", 100, 100, false},
        {"many pieces of a map's size", 3 << 20, 1 << 18, false},
        {"odd pieces", 1 << 20, 12345, false},
        {"single bytes", 5000, 1, false},
        {"binary", 1 << 20, 65536, true},
    };
    ZipDeflatePipe pipe; // one pipe for all: it starts again after each Finish
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = sample(c.size, c.binary);
        for (size_t at = 0; at < text.size(); at += c.piece)
            ASSERT_TRUE(pipe.Write(std::vector<char>(text.begin() + long(at),
                                                     text.begin() + long(std::min(text.size(), at + c.piece)))));
        EXPECT_EQ(text.size(), pipe.Size());
        ZipDeflated result;
        ASSERT_TRUE(pipe.Finish(result));
        EXPECT_EQ(text.size(), result.size);
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())), result.crc);
        EXPECT_TRUE(result.data == deflateWhole(text));
        EXPECT_EQ(!c.binary, result.text);
    }
}

TEST(ZipDeflatePipe, AbandonedPipeStartsAgainAndEmptyTextEndsItsStream)
{
    ZipDeflatePipe pipe;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pipe.Write(std::vector<char>(100000, 'x')));
    pipe.Abandon();
    EXPECT_EQ(0u, pipe.Size());

    const std::string text = sample(300000, false);
    ASSERT_TRUE(pipe.Write(std::vector<char>(text.begin(), text.end())));
    ZipDeflated result;
    ASSERT_TRUE(pipe.Finish(result));
    EXPECT_TRUE(result.data == deflateWhole(text)) << "nothing of the abandoned text is left";

    ZipDeflated empty;
    ASSERT_TRUE(pipe.Finish(empty));
    EXPECT_EQ(0u, empty.size);
    EXPECT_TRUE(empty.data == deflateWhole(""));
}

TEST(ZipDeflatePipe, AFinishAfterTheWorkerCaughtUpKeepsTheCrc)
{
    // The worker then ends the stream with an empty piece, which must not reset the CRC.
    ZipDeflatePipe pipe;
    const std::string text = sample(1000, false);
    ASSERT_TRUE(pipe.Write(std::vector<char>(text.begin(), text.end())));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ZipDeflated result;
    ASSERT_TRUE(pipe.Finish(result));
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())), result.crc);
    EXPECT_TRUE(result.data == deflateWhole(text));
}

} // namespace
