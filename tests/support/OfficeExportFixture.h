// The office exports' fixture: a map built from bndoc's JSON in a headless host, the stand-in
// application registered in the test's registry, an opener that records what the stand-in asks
// the desktop to open, and the saved documents read back as XML parts of their zip package.
#pragma once
#include "bndoc/HeadlessDocumentData.h"
#include "support/FakeTaskEvents.h"
#include "support/OfficeSuite.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bn::test
{

// One part of a zip package parsed as XML; an empty document when the part is missing or no XML.
pugi::xml_document ReadPackageXml(const std::filesystem::path& package, const std::string& part);
// The names of the package's parts.
std::vector<std::string> PackageParts(const std::filesystem::path& package);
// The bytes of one part; empty when it is missing.
std::vector<char> ReadPackagePart(const std::filesystem::path& package, const std::string& part);

// Every XML part of the package parsed by Python's zipfile and its strict XML parser: an empty text
// when all parse, else what the parser says of the first that does not.
std::string StrictXmlErrors(const std::filesystem::path& package);

// `file` converted by LibreOffice, without a display, to `format` ("csv", in UTF-8, or "txt"): the
// converted file's text, or an empty text when the conversion failed.
std::string ConvertWithSoffice(const std::filesystem::path& file, const std::string& format);

class OfficeExportTest : public ::testing::Test
{
  protected:
    OfficeExportTest();
    ~OfficeExportTest() override;
    // Registers the stand-in program `program` of the program folder with its -RegServer switch.
    static void RegisterStandIn(const std::string& program);
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Fills the map from bndoc's JSON; every topic's plain notes are given by "plain" in `plainNotes`
    // under the topic's name.
    void Build(const std::string& json);
    // The topic reached by names from the root list: {"Plan", "Design"}.
    CTask* Topic(const std::vector<std::u16string>& path);
    // The documents the stand-in saved, by their file names.
    std::vector<std::filesystem::path> SavedDocuments(const std::string& extension) const;
    // The paths the stand-in asked the desktop to open, in order; waits a little for each of the
    // `expected` openers to finish.
    std::vector<std::string> OpenedFiles(size_t expected);
    // From now on the desktop has no viewer for anything (a stand-in started later sees it).
    static void LeaveNoViewer();
    // The description of the thread's error object (cleared); empty when there is none.
    static std::u16string TakeErrorDescription();

    std::map<std::u16string, std::u16string> plainNotes; // topic name -> plain text of its notes
    bn::com::CComPtr<HeadlessDocumentData> host;
    std::filesystem::path documents;

  private:
    class PlainNotes;
    std::unique_ptr<PlainNotes> m_plainNotes;
    std::filesystem::path m_openLog;
};

} // namespace bn::test
