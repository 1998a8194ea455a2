// Attachments of a topic: what may be attached, their names, saving a copy and opening one.
#include "standins/mindmanager/CMmAttachments.h"
#include "support/TempEnv.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
// attachments name is, once for each) it comes out whole every time: the first save unpacks it,
// the later ones copy what the second unpacked.
TEST(Attachments, AnAttachmentSavedManyTimesComesOutWholeEachTime)
{
    Fixture f;
    std::string bytes(3u << 20, '\0');
    uint32_t x = 7;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 3 ? char('0' + ((x = x * 1664525u + 1013904223u) >> 24) % 10) : ' ';
    CComPtr<IMmAttachment> added;
    ASSERT_EQ(f.attachments->Add(CComBSTR(f.file("digits.txt", bytes)), &added), S_OK);
    ASSERT_NE(f.map->doc.central().attachments[0].bytes.stored(), nullptr) << "held packed";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string saved = f.dir + "/saved" + std::to_string(i) + ".txt";
        ASSERT_EQ(added->SaveAs(CComBSTR(saved)), S_OK);
        EXPECT_TRUE(bn::test::readFile(saved) == bytes);
    }
}
