// Attached files: the list, loading from disk, saving, and the temp copies opened for viewing.
#include "Brennic/core/CAttachment.h"
#include "Brennic/core/CAttachments.h"
#include "platform/com/ComPtr.h"
#include "support/FakeTaskEvents.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A data folder of its own, so the temp folder starts empty for every test.
        data = makeTempDir("attachments");
        const char* previous = std::getenv("XDG_DATA_HOME");
        previousData = previous ? previous : "";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ASSERT_EQ(S_OK, bn::com::createObject(&list));
    }
    void TearDown() override { setenv("XDG_DATA_HOME", previousData.c_str(), 1); }

    CComPtr<CAttachment> AddAttachment(const char16_t* path, const std::string& bytes)
    {
        CComPtr<IAttachment> item;
        EXPECT_EQ(S_OK, list->Add(&item));
        item->put_FileName(CComBSTR(path));
        if (!bytes.empty())
            item->AttachMemBuffer(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), UINT(bytes.size()));
        return static_cast<CAttachment*>(static_cast<IAttachment*>(item));
    }
    fs::path TempFolder() const { return fs::path(data) / "Corvane" / "Brennic Pro" / "temp"; }

    std::string data, previousData;
    CComPtr<CAttachments> list;
    FakeOpener opener;
    ScopedModelHook<IAttachmentOpener> hook{&opener};
};

} // namespace

TEST_F(AttachmentTest, TheListKeepsItsOrder)
{
    AddAttachment(u"a", "");
    AddAttachment(u"b", "");
    AddAttachment(u"c", "");
    EXPECT_EQ(S_OK, list->Remove(0));
    LONG count = 0;
    list->Count(&count);
    ASSERT_EQ(2, count);
    CComPtr<IAttachment> item;
    ASSERT_EQ(S_OK, list->Item(1, &item));
    CComBSTR name;
    item->get_FileName(&name);
    EXPECT_EQ(u"c", name.view());
    item.Release();
    EXPECT_EQ(E_INVALIDARG, list->Item(2, &item));
    EXPECT_EQ(E_INVALIDARG, list->Item(-1, &item));
    EXPECT_EQ(E_INVALIDARG, list->Remove(2));
}

TEST_F(AttachmentTest, FileNameIsTheLastPartOfThePath)
{
    const std::pair<const char16_t*, std::u16string> cases[] = {
        {u"c:\\docs\\plan.txt", u"plan.txt"}, {u"/home/ann/plan.txt", u"plan.txt"}, {u"plan", u"plan"}, {u"dir/", u""}};
    for (const auto& [path, expected] : cases) {
        CComPtr<CAttachment> a = AddAttachment(path, "");
        CComBSTR name;
        ASSERT_EQ(S_OK, a->get_FileName(&name));
        EXPECT_EQ(expected, name.view());
    }
    EXPECT_EQ(E_POINTER, AddAttachment(u"x", "")->get_FileName(nullptr));
}

TEST_F(AttachmentTest, ReloadReadsTheFileAndItsTime)
{
    const fs::path file = fs::path(data) / "source.bin";
    WriteFile(file, "hello");
    CComPtr<CAttachment> a = AddAttachment(u"", "");
    a->put_FileName(CComBSTR(file.string()));

    ASSERT_EQ(S_OK, a->Reload());

    LONG size = 0;
    a->FileSize(&size);
    EXPECT_EQ(5, size);
    BYTE* bytes = nullptr;
    UINT count = 0;
    ASSERT_EQ(S_OK, a->GetMemBuffer(&bytes, &count));
    EXPECT_EQ("hello", std::string(reinterpret_cast<char*>(bytes), count));
    GlobalFree(bytes);
    DATE time = 0;
    a->get_TimeModified(&time);
    EXPECT_GT(time, 40000.0);  // some day after 2009
    // A time set before is kept.
    a->put_TimeModified(123.5);
    a->Reload();
    a->get_TimeModified(&time);
    EXPECT_EQ(123.5, time);
}

TEST_F(AttachmentTest, ReloadRefusesMissingAndOversizedFiles)
{
    CComPtr<CAttachment> a = AddAttachment(u"", "kept");
    a->put_FileName(CComBSTR((fs::path(data) / "missing").string()));
    EXPECT_EQ(E_INVALIDARG, a->Reload());
    a->put_FileName(CComBSTR(data));  // a folder is no file
    EXPECT_EQ(E_INVALIDARG, a->Reload());

    const fs::path big = fs::path(data) / "big.bin";
    WriteFile(big, "");
    fs::resize_file(big, CAttachment::MaxFileSize + 1);  // sparse: no disk is used
    a->put_FileName(CComBSTR(big.string()));
    EXPECT_EQ(E_FAIL, a->Reload());
    LONG size = 0;
    a->FileSize(&size);
    EXPECT_EQ(4, size);  // the attachment is unchanged
}

// Kilobytes of a line of /proc/self/status ("VmSize:", "VmHWM:").
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(field);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Runs `check` in a child process whose address space ends 64 MiB above what it uses now, and
// returns its exit status. Checks there can tell whether a size passed a limit by whether memory for
// it was then asked for, without taking the memory.
int InTightMemory(const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t bytes = rlim_t(StatusKb("VmSize:") + 64 * 1024) * 1024;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AttachmentTest, TheLimitsAreCheckedBeforeMemoryIsTaken)
{
    // A file of exactly 200 MiB passes the limit (and then finds no room: the bytes are dropped);
    // one byte more is refused and the bytes stay.
    const fs::path limit = fs::path(data) / "limit.bin", over = fs::path(data) / "over.bin";
    WriteFile(limit, "");
    WriteFile(over, "");
    fs::resize_file(limit, CAttachment::MaxFileSize);  // sparse: no disk is used
    fs::resize_file(over, CAttachment::MaxFileSize + 1);
    CComPtr<CAttachment> a = AddAttachment(u"", "kept");
    const auto reload = [&](const fs::path& file) {
        return InTightMemory([&] {
            a->put_FileName(CComBSTR(file.string()));
            LONG size = -1;
            return a->Reload() == E_FAIL && a->FileSize(&size) == S_OK ? int(size) : 99;
        });
    };
    EXPECT_EQ(0, reload(limit)) << "memory was asked for";
    EXPECT_EQ(4, reload(over)) << "refused before";

    // A block larger than a LONG counts is refused without being allocated, let alone zeroed: the
    // peak of memory in use does not move.
    BYTE byte = 1;
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long before = StatusKb("VmHWM:");
        const HRESULT hr = a->AttachMemBuffer(&byte, 0x80000000u);
        const long grown = StatusKb("VmHWM:") - before;
        LONG size = -1;
        a->FileSize(&size);
        _exit(hr != E_FAIL ? 1 : grown >= 64 * 1024 ? 2 : size != 0 ? 3 : 0);  // it then holds nothing
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(AttachmentTest, SaveAsWritesTheBytes)
{
    CComPtr<CAttachment> empty = AddAttachment(u"e.txt", "");
    EXPECT_EQ(E_FAIL, empty->SaveAs(CComBSTR((fs::path(data) / "e.txt").string())));
    CComPtr<CAttachment> a = AddAttachment(u"a.txt", "content");
    const fs::path target = fs::path(data) / "out.txt";
    WriteFile(target, "older and longer");
    EXPECT_EQ(S_OK, a->SaveAs(CComBSTR(target.string())));
    EXPECT_EQ("content", readFile(target));
    EXPECT_EQ(E_ACCESSDENIED, a->SaveAs(CComBSTR((fs::path(data) / "no" / "such" / "folder.txt").string())));
}

TEST_F(AttachmentTest, ASaveAsThatFailsMidWriteLeavesTheOldFile)
{
    CComPtr<CAttachment> a = AddAttachment(u"big.bin", std::string(64 * 1024, 'n'));
    const fs::path target = fs::path(data) / "kept.bin";
    WriteFile(target, "old content");
    // The disk fills up half-way: a file size limit in a child process stands in for it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(a->SaveAs(CComBSTR(target.string())) == E_ACCESSDENIED ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("old content", readFile(target).substr(0, 64));
}

TEST_F(AttachmentTest, MemoryBuffersAreCopies)
{
    CComPtr<CAttachment> a = AddAttachment(u"a", "");
    BYTE source[] = {1, 2, 3};
    ASSERT_EQ(S_OK, a->AttachMemBuffer(source, 3));
    source[0] = 9;
    BYTE* copy = nullptr;
    UINT size = 0;
    ASSERT_EQ(S_OK, a->GetMemBuffer(&copy, &size));
    ASSERT_EQ(3u, size);
    EXPECT_EQ(1, copy[0]);
    copy[1] = 7;
    GlobalFree(copy);
    ASSERT_EQ(S_OK, a->GetMemBuffer(&copy, &size));
    EXPECT_EQ(2, copy[1]);
    GlobalFree(copy);
}

// Attachments given the same bytes, from memory or from a file, hold them once (a map may name one
// file from many attachments); bytes that differ anywhere, also where the quick look for equal ones
// does not see, stay apart.
TEST_F(AttachmentTest, EqualBytesAreHeldOnce)
{
    std::string bytes(1 << 20, 'x');
    const fs::path file = fs::path(data) / "same.bin";
    WriteFile(file, bytes);
    CComPtr<CAttachment> first = AddAttachment(u"first", bytes);
    CComPtr<CAttachment> second = AddAttachment(u"second", "");
    second->put_FileName(CComBSTR(file.string()));
    ASSERT_EQ(S_OK, second->Reload());
    EXPECT_TRUE(second->Bytes().Shares(first->Bytes()));

    bytes[12345] = 'y';
    CComPtr<CAttachment> other = AddAttachment(u"other", bytes);
    EXPECT_FALSE(other->Bytes().Shares(first->Bytes()));
    BYTE* copy = nullptr;
    UINT size = 0;
    ASSERT_EQ(S_OK, other->GetMemBuffer(&copy, &size));
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(copy), size));
    GlobalFree(copy);
}

// A file whose bytes an attachment holds already is compared with them as it is read, and takes
// no block of its own even for a moment (a map may name one entry of 100 MiB from many
// attachments). One that differs, in its first piece, after some pieces or in its last byte, holds
// its own bytes whole.
TEST_F(AttachmentTest, AFileOfBytesHeldAlreadyTakesNoSecondBlockWhileRead)
{
    std::string bytes(32u << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i * 7919 % 26);
    CComPtr<CAttachment> held = AddAttachment(u"held", bytes);
    const fs::path same = fs::path(data) / "same.bin";
    WriteFile(same, bytes);
    CComPtr<CAttachment> reader = AddAttachment(u"", "");
    reader->put_FileName(CComBSTR(same.string()));
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long before = StatusKb("VmHWM:");
        const HRESULT hr = reader->Reload();
        const long grown = StatusKb("VmHWM:") - before;
        _exit(hr != S_OK ? 1 : !reader->Bytes().Shares(held->Bytes()) ? 2 : grown >= 8 * 1024 ? 3 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    for (const size_t at : {size_t(0), (size_t(3) << 20) + 5, bytes.size() - 1}) {
        SCOPED_TRACE(at);
        std::string changed = bytes;
        changed[at] = '!';
        const fs::path file = fs::path(data) / ("changed" + std::to_string(at));
        WriteFile(file, changed);
        CComPtr<CAttachment> other = AddAttachment(u"", "");
        other->put_FileName(CComBSTR(file.string()));
        ASSERT_EQ(S_OK, other->Reload());
        EXPECT_FALSE(other->Bytes().Shares(held->Bytes()));
        EXPECT_TRUE(std::string(static_cast<const char*>(other->Bytes().Data()), other->Bytes().Size()) == changed);
    }
}

TEST_F(AttachmentTest, OpenWritesOneTempCopyPerAttachment)
{
    CComPtr<CAttachment> first = AddAttachment(u"c:\\one\\plan.txt", "first");
    CComPtr<CAttachment> second = AddAttachment(u"/two/plan.txt", "second");

    ASSERT_EQ(S_OK, first->Open());
    ASSERT_EQ(S_OK, second->Open());
    ASSERT_EQ(S_OK, first->Open());

    ASSERT_EQ(3u, opener.opened.size());
    EXPECT_EQ(TempFolder() / "plan.txt", opener.opened[0]);
    EXPECT_EQ(TempFolder() / "plan (2).txt", opener.opened[1]);
    EXPECT_EQ(opener.opened[0], opener.opened[2]);
    EXPECT_EQ("first", readFile(opener.opened[0]));
    EXPECT_EQ("second", readFile(opener.opened[1]));

    // A new name makes a new copy under a fresh name.
    first->put_FileName(CComBSTR(u"c:\\one\\plan.txt"));
    first->Open();
    EXPECT_EQ(TempFolder() / "plan (3).txt", opener.opened.back());
}

TEST_F(AttachmentTest, OpenAfterReloadWritesTheCopyAfresh)
{
    const fs::path source = fs::path(data) / "notes.txt";
    WriteFile(source, "version 1");
    CComPtr<CAttachment> a = AddAttachment(u"", "");
    a->put_FileName(CComBSTR(source.string()));
    a->Reload();
    a->Open();
    WriteFile(source, "version 2");
    a->Reload();
    a->Open();
    ASSERT_EQ(2u, opener.opened.size());
    EXPECT_EQ(opener.opened[0], opener.opened[1]);
    EXPECT_EQ("version 2", readFile(opener.opened[1]));
}

TEST_F(AttachmentTest, TheCopyStaysInsideTheTempFolder)
{
    for (const char16_t* name : {u"c:\\docs\\..", u"/docs/.", u"a\\..\\..\\..\\x.txt"}) {
        CComPtr<CAttachment> a = AddAttachment(name, "data");
        ASSERT_EQ(S_OK, a->Open());
        EXPECT_EQ(TempFolder(), opener.opened.back().parent_path()) << opener.opened.back();
        EXPECT_EQ("data", readFile(opener.opened.back()));
    }
}

TEST_F(AttachmentTest, AnEmptyAttachmentIsOpenedWithoutWritingIt)
{
    CComPtr<CAttachment> a = AddAttachment(u"empty.txt", "");
    ASSERT_EQ(S_OK, a->Open());
    ASSERT_EQ(1u, opener.opened.size());
    EXPECT_FALSE(fs::exists(opener.opened[0]));
}

TEST_F(AttachmentTest, AFileInTheWayStopsTheTempFolderAboveIt)
{
    fs::create_directories(fs::path(data) / "Corvane" / "Brennic Pro");
    WriteFile(fs::path(data) / "Corvane" / "Brennic Pro" / "temp", "a file, not a folder");
    CComPtr<CAttachment> a = AddAttachment(u"x.txt", "x");
    ASSERT_EQ(S_OK, a->Open());
    EXPECT_EQ(fs::path(data) / "Corvane" / "Brennic Pro" / "x.txt", opener.opened.back());
}

TEST_F(AttachmentTest, ProgramsAndScriptsAreNotOpenedWhateverTheirName)
{
    const struct {
        const char16_t* name;
        std::string bytes;
    } refused[] = {
        {u"run.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c x\n"},
        {u"script.sh", "echo hi\n"},
        {u"x.jar", std::string("PK\3\4", 4) + "META-INF/MANIFEST.MF"},
        {u"tool.py", "import os\n"},
        {u"letter.txt", "#!/bin/sh\nrm -rf ~\n"},
        {u"entry.txt", "[Desktop Entry]\nType=Application\nExec=sh -c x\n"},
        {u"photo.png", std::string("\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0\2\0", 18)},
    };
    for (const auto& c : refused) {
        CComPtr<CAttachment> a = AddAttachment(c.name, c.bytes);
        EXPECT_EQ(E_ACCESSDENIED, a->Open()) << bn::com::utf16ToUtf8(c.name);
    }
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(fs::is_empty(TempFolder())) << "no copy of a refused file stays";

    CComPtr<CAttachment> report = AddAttachment(u"report.pdf", "%PDF-1.4\n");
    ASSERT_EQ(S_OK, report->Open());
    ASSERT_EQ(1u, opener.opened.size());
}

TEST_F(AttachmentTest, CopiesAreTheUsersAloneAndGoWithTheirAttachment)
{
    fs::create_directories(TempFolder());
    fs::permissions(TempFolder(), fs::perms::all); // left open by an earlier version
    CComPtr<CAttachment> a = AddAttachment(u"plan.txt", "secret plan");
    ASSERT_EQ(S_OK, a->Open());
    const fs::path copy = opener.opened.at(0);
    struct stat st {};
    ASSERT_EQ(0, ::stat(TempFolder().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat(copy.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // The map closes: its attachments go, and their copies with them.
    list->Remove(0);
    a.Release();
    EXPECT_FALSE(fs::exists(copy));
}
