// The version record of every program and component, read from the files as built, and printed by
// `bnregsvr -v` without loading the file.
#include "platform/win/VersionInfo.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

TEST(VersionRecord, EveryProgramAndComponentCarriesOne)
{
    const std::pair<const char*, const char*> files[] = {
        {"Brennic", "Brennic"},
        {"BNXmlAdapter.so", "Xml adapter"},
        {"BNQDXAdapter.so", "QDX Adapter"},
        {"BNCleaner", "Settings file cleaner"},
        {"bndoc", "Document tool"},
        {"bnregsvr", "Component registration tool"},
        {"libbncom.so", "COM runtime and registry"},
        {"libbntypelib.so", "Brennic type library"},
    };
    for (const auto& [file, description] : files) {
        SCOPED_TRACE(file);
        bn::win::VersionInfo info;
        std::string error;
        ASSERT_EQ(bn::win::readVersionInfo(binDir() + "/" + file, info, error), bn::win::VersionRead::Found) << error;
        EXPECT_EQ(info.fileVersion, (std::array<uint16_t, 4>{4, 1, 218, 0}));
        EXPECT_EQ(info.productVersion, (std::array<uint16_t, 4>{4, 1, 218, 0}));
        EXPECT_EQ(info.value("ProductName"), "Brennic Pro");
        EXPECT_EQ(info.value("ProductVersion"), "4.1.218");
        EXPECT_EQ(info.value("FileVersion"), "4.1.218.0");
        EXPECT_EQ(info.value("FileDescription"), description);
        EXPECT_EQ(info.value("InternalName"), file);
        EXPECT_EQ(info.value("OriginalFilename"), file);
    }
}

TEST(VersionRecord, BnregsvrPrintsItWithoutLoadingTheFile)
{
    // A copy of the component that claims another processor: it can no longer be loaded.
    const std::string cut = makeTempDir("version") + "/BNXmlAdapter.so";
    std::string bytes = readFile(binDir() + "/BNXmlAdapter.so");
    ASSERT_GT(bytes.size(), 20u);
    bytes[18] = 0x28;  // e_machine: ARM
    bytes[19] = 0;
    std::ofstream(cut, std::ios::binary) << bytes;
    EXPECT_EQ(3, runProgram("bnregsvr", {cut}).status) << "the copy cannot be loaded";

    const ProcessRun printed = runProgram("bnregsvr", {"-v", cut});
    EXPECT_EQ(0, printed.status) << printed.err;
    EXPECT_EQ(printed.out, "FileVersionNumber: 4.1.218.0\n"
                           "ProductVersionNumber: 4.1.218.0\n"
                           "ProductName: Brennic Pro\n"
                           "ProductVersion: 4.1.218\n"
                           "FileVersion: 4.1.218.0\n"
                           "FileDescription: Xml adapter\n"
                           "InternalName: BNXmlAdapter.so\n"
                           "OriginalFilename: BNXmlAdapter.so\n");

    // A file that is not ELF, and an ELF file without a record (this test program).
    const std::string text = makeTempDir("version") + "/notes.txt";
    std::ofstream(text) << "not a program\n";
    EXPECT_EQ(3, runProgram("bnregsvr", {"-v", text}).status);
    const ProcessRun foreign = runProgram("bnregsvr", {"-v", std::filesystem::read_symlink("/proc/self/exe")});
    EXPECT_EQ(4, foreign.status);
    EXPECT_NE(foreign.err.find("no version record"), std::string::npos) << foreign.err;
    EXPECT_EQ(2, runProgram("bnregsvr", {"-v", "-u", cut}).status);
}

} // namespace
} // namespace bn::test
