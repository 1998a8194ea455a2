// Attachments of a topic: what may be attached, their names, saving a copy and opening one.
#include "standins/mindmanager/CMmAttachments.h"
#include "standins/mindmanager/UnpackedCopies.h"
#include "support/TempEnv.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bn::standins::mm;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

struct Fixture {
    Fixture()
    {
        map = std::make_shared<MapState>();
        guid = map->doc.central().guid;
        EXPECT_EQ(bn::com::createObject(&attachments, map, guid), S_OK);
        dir = bn::test::makeTempDir("attach");
    }
    std::string file(const char* name, const std::string& bytes)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::shared_ptr<MapState> map;
    std::u16string guid;
    CComPtr<CMmAttachments> attachments;
    std::string dir;
};

TEST(Attachments, OnlyPlainFilesUpTo200MiBAreAttached)
{
    Fixture f;
    const std::string big = f.dir + "/big.bin";
    std::ofstream(big).close();
    std::filesystem::resize_file(big, kMaxAttachmentSize + 1); // sparse: nothing is written
    struct Case {
        std::string path;
        HRESULT hr;
    } cases[] = {
        {f.dir + "/missing.txt", E_INVALIDARG},
        {f.dir, E_INVALIDARG},
        {"", E_INVALIDARG},
        {big, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CComPtr<IMmAttachment> added;
        EXPECT_EQ(f.attachments->Add(CComBSTR(c.path), &added), c.hr);
        EXPECT_FALSE(added);
    }
    EXPECT_TRUE(f.map->doc.central().attachments.empty());
    EXPECT_FALSE(f.map->modified);

    CComPtr<IMmAttachment> plan;
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("plan.txt", std::string("a\0b", 3))), &plan), S_OK);
    CComBSTR name;
    LONG size = 0;
    EXPECT_EQ(plan->get_Name(&name), S_OK);
    EXPECT_EQ(name.view(), u"plan.txt");
    EXPECT_EQ(plan->get_Size(&size), S_OK);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(f.map->modified);
}

TEST(Attachments, NamesIndexesSavingAndOpening)
{
    Fixture f;
    CComPtr<IMmAttachment> first, second;
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("one.txt", "1")), &first), S_OK);
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("two.txt", "22")), &second), S_OK);
    EXPECT_EQ(second->put_Name(CComBSTR(u"../evil.sh")), E_INVALIDARG) << "no folder parts";
    EXPECT_EQ(second->put_Name(CComBSTR(u"renamed.txt")), S_OK);

    CComPtr<IMmAttachment> item;
    EXPECT_EQ(f.attachments->get_Item(0, &item), E_INVALIDARG) << "attachments count from 1";
    ASSERT_EQ(f.attachments->get_Item(2, &item), S_OK);
    CComBSTR name;
    item->get_Name(&name);
    EXPECT_EQ(name.view(), u"renamed.txt");

    // Removing the first leaves the second object standing for the same attachment.
    EXPECT_EQ(f.attachments->Remove(1), S_OK);
    name.Empty();
    EXPECT_EQ(second->get_Name(&name), S_OK);
    EXPECT_EQ(name.view(), u"renamed.txt");
    name.Empty();
    EXPECT_EQ(first->get_Name(&name), E_UNEXPECTED);

    const std::string saved = f.dir + "/saved.txt";
    EXPECT_EQ(second->SaveAs(CComBSTR(saved)), S_OK);
    EXPECT_EQ(bn::test::readFile(saved), "22");
    EXPECT_EQ(second->SaveAs(CComBSTR(f.dir + "/no/such/folder.txt")), E_FAIL);

    // Opening hands a read-only copy to the desktop's opener (here one that does nothing).
    const std::string temp = bn::test::makeTempDir("opened");
    setenv("TMPDIR", temp.c_str(), 1);
    setenv("BN_SHELL_OPEN", "/bin/true", 1);
    EXPECT_EQ(second->Open(), S_OK);
    unsetenv("BN_SHELL_OPEN");
    unsetenv("TMPDIR");
    int copies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp)) {
        if (!entry.is_regular_file()) continue;
        ++copies;
        EXPECT_EQ(entry.path().filename(), "renamed.txt");
        struct stat st{};
        ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0400u);
    }
    EXPECT_EQ(copies, 1);
}

} // namespace

// An attachment is packed as it is added, and saved again and again (as one entry that many
// attachments name is, once for each) it comes out whole every time: the first save unpacks it, the
// second unpacks it into a copy of the stand-in's own, and later ones take that copy: as a
// read-only link into an empty file made for them (as a client's temporary copies are), copied into
// any other. A saved link written into or dated anew leaves later saves whole. Another entry of
// the same size saved in between keeps its own bytes.
TEST(Attachments, AnAttachmentSavedManyTimesComesOutWholeEachTime)
{
    Fixture f;
    std::string bytes(3u << 20, '\0');
    uint32_t x = 7;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 3 ? char('0' + ((x = x * 1664525u + 1013904223u) >> 24) % 10) : ' ';
    std::string others = bytes;
    others[others.size() - 1] = '!';
    CComPtr<IMmAttachment> added, other;
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("digits.txt", bytes)), &added), S_OK);
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("others.txt", others)), &other), S_OK);
    ASSERT_NE(f.map->doc.central().attachments[0].bytes.stored(), nullptr) << "held packed";
    struct stat tmp{}, here{};
    const bool oneDisk = ::stat(std::filesystem::temp_directory_path().c_str(), &tmp) == 0 &&
                         ::stat(f.dir.c_str(), &here) == 0 && tmp.st_dev == here.st_dev;
    int saves = 0;
    const auto save = [&](IMmAttachment* attachment, const std::string& expected, bool made) {
        const std::string path = f.dir + "/saved" + std::to_string(saves++) + ".txt";
        if (made) ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
        EXPECT_EQ(attachment->SaveAs(CComBSTR(path)), S_OK) << path;
        EXPECT_TRUE(bn::test::readFile(path) == expected) << path;
        struct stat st{};
        ::stat(path.c_str(), &st);
        return std::make_pair(path, st);
    };
    const auto first = save(added, bytes, true), second = save(added, bytes, true);
    save(other, others, true);
    save(other, others, true);
    const auto third = save(added, bytes, true), fresh = save(added, bytes, false);
    EXPECT_EQ(1u, first.second.st_nlink) << "unpacked into";
    EXPECT_EQ(1u, fresh.second.st_nlink) << "a file of its own";
    if (oneDisk) {
        EXPECT_EQ(second.second.st_ino, third.second.st_ino);
        EXPECT_EQ(0400u, third.second.st_mode & 07777);
    }

    ::chmod(second.first.c_str(), 0600);
    std::fstream(second.first, std::ios::in | std::ios::out | std::ios::binary).seekp(10) << "XXXX";
    const auto afterWrite = save(added, bytes, true);
    if (oneDisk) {
        EXPECT_NE(afterWrite.second.st_ino, second.second.st_ino) << "unpacked anew";
    }
    const timespec longAgo[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, afterWrite.first.c_str(), longAgo, 0));
    const auto afterDate = save(added, bytes, true);
    if (oneDisk) {
        EXPECT_EQ(afterWrite.second.st_ino, afterDate.second.st_ino) << "its bytes held: kept";
    }
}

// The folders of unpacked copies a killed stand-in left go when the next one makes its first copy;
// those of a stand-in still running stay, as does anything else in the folder.
TEST(Attachments, CopiesAKilledStandInLeftGoAtTheNextStart)
{
    const std::filesystem::path temp = bn::test::makeTempDir("unpackedleft");
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(child, waitpid(child, nullptr, 0)); // its pid names no process now
    const auto folder = [&](const std::string& name) {
        std::filesystem::create_directories(temp / name);
        std::ofstream(temp / name / "entryABCDEF") << "bytes";
        return temp / name;
    };
    const auto gone = folder("bnmindmanager-unpacked-" + std::to_string(child) + "-a1b2c3");
    const auto running = folder("bnmindmanager-unpacked-" + std::to_string(getppid()) + "-d4e5f6");
    const auto own = folder("bnmindmanager-unpacked-" + std::to_string(getpid()) + "-g7h8i9");
    const auto other = folder("bnmindmanager-unpacked-notapid");
    bn::standins::mm::UnpackedCopies::removeLeftBehind(temp);
    EXPECT_FALSE(std::filesystem::exists(gone));
    for (const auto& kept : {running, own, other})
        EXPECT_TRUE(std::filesystem::exists(kept / "entryABCDEF")) << kept;
}
