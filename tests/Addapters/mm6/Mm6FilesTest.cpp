// The MindManager 6 adapter's file commands with the stand-in program as MindManager 6 (the shared
// cases), and the attachments' way through both formats.
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmFilesSuite.h"
#include "platform/com/Date.h"
#include "support/EnvGuard.h"
#include "support/Processes.h"

#include <chrono>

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

// An attachment keeps its date on every way into a .mmap: from a .mmap, through a .bnp (which holds
// it to the minute) and from the program's own; only one without a date gets the time of the save.
TEST_F(Mm6Files, AttachmentsKeepTheirDatesAndOnlyThoseWithoutOneGetANewOne)
{
    const std::string source = PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(source, mm::testing::richArchive()));
    Convert(source, PathOf("same.mmap"));
    Convert(source, PathOf("via.bnp"));
    Convert(PathOf("via.bnp"), PathOf("back.mmap"));
    mm::MapDocument same, back;
    Read(PathOf("same.mmap"), same);
    Read(PathOf("back.mmap"), back);
    EXPECT_EQ(*bn::com::dateFromParts({2024, 1, 2, 3, 4, 6}), PlanAttachment(same).time);
    EXPECT_EQ(*bn::com::dateFromParts({2024, 1, 2, 3, 4, 0}), PlanAttachment(back).time);

    const CComPtr<ITask> task = AddTask(IdOf(AddTask(0, u"Project")), u"Task");
    CComPtr<IAttachments> files;
    task->get_Attachments(&files);
    const DATE dated = *bn::com::dateFromParts({2023, 5, 6, 7, 8, 9});
    for (const DATE time : {dated, DATE(0)}) {
        CComPtr<IAttachment> file;
        ASSERT_EQ(S_OK, files->Add(&file));
        unsigned char byte = 'x';
        file->AttachMemBuffer(&byte, 1);
        file->put_FileName(CComBSTR(time ? u"dated.txt" : u"new.txt"));
        if (time) file->put_TimeModified(time);
    }
    const DATE now = bn::com::dateFromTimePoint(std::chrono::system_clock::now(), bn::com::DateZone::Local);
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(PathOf("program.mmap")))) << TakeErrorText();
    mm::MapDocument saved;
    Read(PathOf("program.mmap"), saved);
    const auto& attachments = saved.central().children().at(0)->attachments;
    ASSERT_EQ(2u, attachments.size());
    EXPECT_EQ(dated, attachments[0].time);
    EXPECT_NEAR(now, attachments[1].time, 1.0 / 24 / 60) << "within a minute of the save";
}

} // namespace
} // namespace bn::test
