// The MindManager 6 adapter's file commands with the stand-in program as MindManager 6 (the shared
// cases), and the attachments' way through both formats.
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmFilesSuite.h"
#include "support/EnvGuard.h"
#include "support/Processes.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmFiles, Mm6Version);

namespace
{

using Mm6Files = MmFiles<Mm6Version>;

const mm::MapAttachment& PlanAttachment(const mm::MapDocument& map)
{
    return map.central().children().at(0)->attachments.at(0);
}

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

void Convert(const std::string& from, const std::string& to)
{
    const ProcessRun run = runProgram("bndoc", {"convert", from, to});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("left out")) << run.err;
}

// A new account has no ~/.local yet, where the attachments' copies go on their way: a map still
// keeps every attachment saved in either format.
TEST_F(Mm6Files, OnANewAccountBothFormatsKeepEveryAttachment)
{
    const std::string source = PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(source, mm::testing::richArchive()));
    EnvGuard env;
    env.set("HOME", makeTempDir("new-account"));
    env.unset("XDG_DATA_HOME");
    for (const char* name : {"out.bnp", "out.mmap"}) {
        SCOPED_TRACE(name);
        Convert(source, PathOf(name));
    }
    const std::string dump = DumpOfFile(PathOf("out.bnp"));
    EXPECT_NE(std::string::npos, dump.find("\"report.txt\"")) << dump;
    EXPECT_NE(std::string::npos, dump.find("\"size\": 11")) << dump;
    mm::MapDocument saved;
    Read(PathOf("out.mmap"), saved);
    EXPECT_EQ(u"report.txt", PlanAttachment(saved).name);
    EXPECT_EQ(Bytes("report text"), PlanAttachment(saved).bytes);
}

} // namespace
} // namespace bn::test
