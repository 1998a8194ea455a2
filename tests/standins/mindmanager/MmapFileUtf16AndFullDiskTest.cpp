// Map files beyond the common form: a Document.xml in UTF-16 (little- or big-endian, begun with its
// byte-order mark, as XML allows) opens and saves as UTF-8 that declares itself so; and a map that
// cannot be saved for a full disk says so.
#include "MapFixtures.h"

#include "platform/com/Bstr.h"
#include "platform/zip/ZipReader.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/TempEnv.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

bool writeText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) ::close(fd);
    return ok;
}

// In a child process: a disk of 64 KiB of its own (a tmpfs in user and mount namespaces of the child
// alone) at `folder`, and the map saved on it. Exit status 2 where namespaces are not allowed.
[[noreturn]] void saveOnSmallDisk(const MapDocument& map, const std::string& folder, int out)
{
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !writeText("/proc/self/gid_map", gid + " " + gid + " 1") ||
        mount("none", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        _exit(2);
    std::string error;
    const bool saved = writeMmap(folder + "/map.mmap", map, error);
    if (::write(out, error.data(), error.size()) < 0) _exit(3);
    _exit(saved ? 0 : 1);
}

} // namespace

TEST(MmapFileUtf16, AUtf16DocumentOpensAndSavesAsTheUtf8ItDeclares)
{
    const std::u16string caption = u"Zo\u00eb \U0001F680 \u65e5\u672c & <x>";
    std::string xml = mapXml(centralXml(captionXml("Zo\xc3\xab \xf0\x9f\x9a\x80 \xe6\x97\xa5\xe6\x9c\xac &amp; &lt;x&gt;")));
    const std::string declared = "encoding=\"UTF-8\"";
    ASSERT_EQ(xml.find(declared), 20u);
    const std::string dir = bn::test::makeTempDir("utf16");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : bn::com::utf8ToUtf16(std::string(xml).replace(20, declared.size(), "encoding='utf-16'"))) {
            const char low = char(unit & 0xFF), high = char(unit >> 8);
            wide += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        const std::string path = dir + "/wide.mmap", saved = dir + "/saved.mmap";
        ASSERT_TRUE(writeZip(path, {ZipItem("Document.xml", wide)}));
        MapDocument map;
        std::string error;
        ASSERT_TRUE(readMmap(path, map, error)) << error;
        EXPECT_EQ(map.central().text, caption);

        ASSERT_TRUE(writeMmap(saved, map, error)) << error;
        bn::zip::ZipReader zip;
        std::vector<char> bytes;
        ASSERT_EQ(zip.open(saved), bn::zip::Error::None);
        ASSERT_EQ(zip.extract("Document.xml", 1 << 20, bytes), bn::zip::Error::None);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(xml).replace(20, declared.size(), "encoding='UTF-8' "));
        MapDocument again;
        ASSERT_TRUE(readMmap(saved, again, error)) << error;
        EXPECT_EQ(again.central().text, caption);
    }
}

TEST(MmapFileFullDisk, AFullDiskIsNamed)
{
    // A caption of random letters: its map takes over 200 KB however it is packed.
    std::mt19937 random(7);
    std::string caption(300'000, 'a');
    for (char& c : caption)
        c = char('a' + random() % 26);
    const std::string dir = bn::test::makeTempDir("fulldisk");
    ASSERT_TRUE(writeZip(dir + "/big.mmap", {ZipItem("Document.xml", mapXml(centralXml(captionXml(caption))))}));
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(dir + "/big.mmap", map, error)) << error;
    const std::string disk = dir + "/disk";
    std::filesystem::create_directory(disk);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        saveOnSmallDisk(map, disk, pipe[1]);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no disk of its own can be made here (user namespaces)";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "The map cannot be saved as \"" + disk + "/map.mmap\": the disk is full.");
}
