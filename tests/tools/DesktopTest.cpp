// The program on the desktop after `cmake --install`: its menu entry, its icons and the map types
// are where desktops look, the desktop's own tools accept them, and the entry's command opens every
// map a file manager hands it.
#include "common/RegistrySwitch.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"
#include "tools/Install.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace bn::test
{
namespace
{

const char* const kMapType = "application/x-brennic-map";
const char* const kXmlMapType = "application/x-brennic-map+xml";

// A program on PATH, or empty.
std::string onPath(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

// One installation for the whole suite: installing takes a while and the tests only read it.
class Desktop : public RegistryTest
{
  protected:
    static void SetUpTestSuite()
    {
        becomeSubreaper();
        prefix_ = makeTempDir("desktop") + "/usr";
        const ProcessRun installed = install(prefix_);
        installOutput_ = installed.out + installed.err;
        installed_ = installed.status == 0;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installOutput_; }
    void TearDown() override { killAndReapChildren(); }

    static std::string share() { return prefix_ + "/share"; }
    static std::string entry() { return readFile(share() + "/applications/brennic.desktop"); }

    // Maps written by the installed program's own adapter, as its users have them.
    std::string buildMap(const std::string& json, const std::string& path)
    {
        // The installed machine layer, not the test's empty one.
        unsetenv("BN_MACHINE_REGISTRY_DIR");
        std::ofstream(path + ".json") << json;
        const ProcessRun run = runProcess(prefix_ + "/lib/brennic/bndoc", {"build", path + ".json", path});
        EXPECT_EQ(0, run.status) << run.err;
        fs::remove(path + ".json");
        return path;
    }

    static std::string prefix_;
    static std::string installOutput_;
    static bool installed_;
};

std::string Desktop::prefix_;
std::string Desktop::installOutput_;
bool Desktop::installed_ = false;

TEST_F(Desktop, TheMenuEntryIconsAndMapTypesAreWhereTheDesktopLooks)
{
    const std::string text = entry();
    for (const char* line : {"\nName=Brennic\n", "\nIcon=brennic\n", "\nCategories=Office;ProjectManagement;\n",
                             "\nMimeType=application/x-brennic-map;application/x-brennic-map+xml;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    // The command names the installed program itself: the prefix's bin folder may not be on PATH.
    const std::string program = prefix_ + "/bin/brennic";
    EXPECT_NE(text.find("\nExec=\"" + program + "\" %F\n"), std::string::npos) << text;
    EXPECT_EQ(0, access(program.c_str(), X_OK));
    EXPECT_TRUE(fs::exists(share() + "/mime/packages/brennic-maps.xml"));

    // The program's picture at every size of the theme: square, drawn, with a clear margin.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(QString::fromStdString(share() + "/icons/hicolor/" + std::to_string(size) + "x" +
                                                 std::to_string(size) + "/apps/brennic.png"));
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, size - 1)), 0);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(icon.pixel(x, y)) == 255;
        EXPECT_GT(opaque, size * size / 5);
    }
}

TEST_F(Desktop, TheMenuEntryIsValidAndListedForTheMapTypes)
{
    const std::string validate = onPath("desktop-file-validate");
    if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const ProcessRun run = runProcess(validate, {share() + "/applications/brennic.desktop"});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(run.out + run.err, "");
    // The install step ran update-desktop-database, which desktops read to offer the program.
    const std::string cache = readFile(share() + "/applications/mimeinfo.cache");
    for (const char* type : {kMapType, kXmlMapType})
        EXPECT_NE(cache.find(std::string("\n") + type + "=brennic.desktop;"), std::string::npos) << cache;
}

// What a file manager sees: the type of each sample, by its name and, renamed, by its content.
TEST_F(Desktop, MapsAreKnownByNameAndByContent)
{
    const std::string query = onPath("xdg-mime");
    if (query.empty() || onPath("gio").empty())
        GTEST_SKIP() << "xdg-mime or gio is not installed (packages xdg-utils, libglib2.0-bin)";
    if (!fs::exists(share() + "/mime/mime.cache"))
        GTEST_SKIP() << "update-mime-database is not installed (package shared-mime-info)";

    const std::string dir = makeTempDir("samples");
    const std::string map = R"({"tasks": [{"name": "Topic"}]})";
    fs::create_directory(dir + "/files");
    std::ofstream(dir + "/files/plan.txt") << "plan";
    const std::string attached = R"({"tasks": [{"name": "Topic",
        "attachments": [{"name": "plan.txt", "time": 38718.25, "file": "files/plan.txt"}]}]})";
    buildMap(map, dir + "/map.bnp");
    buildMap(attached, dir + "/attached.bnp");
    buildMap(map, dir + "/map.bn");
    for (const char* name : {"map.bnp", "attached.bnp", "map.bn"}) {
        std::string renamed = dir + "/" + name;
        renamed.replace(renamed.rfind('.'), 1, "-");
        fs::copy_file(dir + "/" + name, renamed);
    }
    // Look-alikes: another zip archive and another UTF-16 XML document.
    std::ofstream(dir + "/other-zip", std::ios::binary)
        << std::string("PK\x03\x04", 4) << std::string(26, '\0') << "notes.txt" << "text";
    std::u16string xml = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<other/>\r\n";
    std::ofstream(dir + "/other-xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(xml.data()), std::streamsize(xml.size() * 2));

    const std::pair<const char*, std::string> cases[] = {
        {"map.bnp", kMapType},    {"attached.bnp", kMapType}, {"map.bn", kXmlMapType},
        {"map-bnp", kMapType},    {"attached-bnp", kMapType}, {"map-bn", kXmlMapType},
        {"other-zip", "!"},       {"other-xml", "!"},
    };
    for (const auto& [name, type] : cases) {
        // GNOME's reading (gio) of this prefix's database above the system's.
        const ProcessRun run = runProcess(BN_CMAKE_COMMAND,
                                          {"-E", "env", "XDG_CURRENT_DESKTOP=GNOME",
                                           "XDG_DATA_DIRS=" + share() + ":/usr/share", query, "query", "filetype",
                                           dir + "/" + name});
        ASSERT_EQ(0, run.status) << name << run.err;
        const std::string found = run.out.substr(0, run.out.find('\n'));
        if (type == "!")
            EXPECT_EQ(found.find("brennic"), std::string::npos) << name << ": " << found;
        else
            EXPECT_EQ(found, type) << name;
    }
}

// The entry's command with two maps, as a file manager runs it: the first opens in this program,
// the second in a program of its own started with that map alone.
TEST_F(Desktop, TheMenuEntrysCommandOpensEveryMapItIsGiven)
{
    const std::string dir = makeTempDir("maps");
    const std::string first = buildMap(R"({"tasks": [{"name": "One"}]})", dir + "/first.bnp");
    const std::string second = buildMap(R"({"tasks": [{"name": "Two"}]})", dir + "/second map.bnp");
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));

    const pid_t program = startProcess(prefix_ + "/bin/brennic", {first, second});
    ASSERT_GT(program, 0);
    // Each program puts its map first in the shared recent-file list once it is open; the second
    // starts when the first's map is open.
    const std::u16string recent = u"Software\\Brennic Applications\\Brennic_C\\Recent File List";
    std::vector<std::u16string> opened;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         opened.size() < 2 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        opened.clear();
        for (const char16_t* name : {u"File1", u"File2"})
            if (const std::u16string file = valueOf(HKEY_CURRENT_USER, recent, name); file != u"<missing>")
                opened.push_back(file);
    }
    EXPECT_EQ(opened, (std::vector<std::u16string>{fs::path(second).u16string(), fs::path(first).u16string()}));

    // The second map's program: the installed one, with that map as its only argument.
    const std::string self = fs::canonical(prefix_ + "/lib/brennic/Brennic").string();
    int others = 0;
    for (pid_t pid : childProcesses()) {
        if (pid == program) continue;
        const std::string cmdline = readFile("/proc/" + std::to_string(pid) + "/cmdline");
        others += cmdline == self + '\0' + second + '\0';
    }
    EXPECT_EQ(others, 1);
}

} // namespace
} // namespace bn::test
