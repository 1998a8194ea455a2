#include "support/OfficeExportFixture.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "bndoc/DocumentJson.h"
#include "platform/zip/ZipReader.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::test
{

class OfficeExportTest::PlainNotes final : public ITaskInfoDispatcher
{
  public:
    explicit PlainNotes(const std::map<std::u16string, std::u16string>& texts) : m_texts(texts) {}
    void SetTask(CTask* task, int) override { m_task = task; }
    std::u16string GetPlainNotes() override
    {
        if (!m_task) return {};
        bn::com::CComBSTR name;
        m_task->get_Name(&name);
        auto it = m_texts.find(std::u16string(name.view()));
        return it == m_texts.end() ? std::u16string() : it->second;
    }
    void OnTaskLockChanged(CTask*, bool) override {}
    void ShowTextNotes() override {}
    void ShowInkNotes() override {}
    void SaveTask() override {}
    bool GetNotesTabletData(std::u16string*) override { return false; }
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask*) override { return nullptr; }

  private:
    const std::map<std::u16string, std::u16string>& m_texts;
    CTask* m_task = nullptr;
    ScopedModelHook<ITaskInfoDispatcher> m_hook{this};
};

pugi::xml_document ReadPackageXml(const fs::path& package, const std::string& part)
{
    pugi::xml_document document;
    const std::vector<char> bytes = ReadPackagePart(package, part);
    if (!bytes.empty()) document.load_buffer(bytes.data(), bytes.size());
    return document;
}

std::vector<char> ReadPackagePart(const fs::path& package, const std::string& part)
{
    bn::zip::ZipReader zip;
    std::vector<char> bytes;
    if (zip.open(package.string()) == bn::zip::Error::None) zip.extract(part, 64 << 20, bytes);
    return bytes;
}

std::vector<std::string> PackageParts(const fs::path& package)
{
    bn::zip::ZipReader zip;
    std::vector<bn::zip::EntryInfo> entries;
    std::vector<std::string> names;
    if (zip.open(package.string()) == bn::zip::Error::None && zip.list(entries) == bn::zip::Error::None)
        for (const auto& e : entries)
            names.push_back(e.name);
    return names;
}

OfficeExportTest::OfficeExportTest() = default;
OfficeExportTest::~OfficeExportTest() = default;

std::string StrictXmlErrors(const fs::path& package)
{
    static const char* const kCheck = R"py(
import sys, zipfile, xml.etree.ElementTree as ElementTree
with zipfile.ZipFile(sys.argv[1]) as package:
    for name in package.namelist():
        if name.endswith(('.xml', '.rels', '.vml')):
            try:
                ElementTree.fromstring(package.read(name))
            except ElementTree.ParseError as e:
                print(name + ': ' + str(e))
                sys.exit(1)
)py";
    const ProcessRun run = runProcess("/usr/bin/python3", {"-c", kCheck, package.string()});
    return run.status == 0 ? std::string() : run.out + run.err;
}

std::string ConvertWithSoffice(const fs::path& file, const std::string& format)
{
    const fs::path out = makeTempDir("converted");
    const std::string profile = "-env:UserInstallation=file://" + makeTempDir("soffice-profile");
    // A sheet goes to CSV in UTF-8 (field separator ",", text quote '"', character set 76): the
    // default is the system's character set, which turns every character outside it into "?".
    const std::string filter = format == "csv" ? "csv:Text - txt - csv (StarCalc):44,34,76" : format;
    const ProcessRun run = runProcess(
        SofficeProgram(), {profile, "--headless", "--convert-to", filter, "--outdir", out.string(), file.string()},
        std::chrono::minutes(3));
    if (run.status != 0) return {};
    return readFile((out / file.stem()).string() + "." + format);
}

void OfficeExportTest::RegisterStandIn(const std::string& program)
{
    const ProcessRun run = runProgram(program, {"-RegServer"});
    ASSERT_EQ(run.status, 0) << run.err;
}

void OfficeExportTest::SetUpTestSuite()
{
    becomeSubreaper();
}

void OfficeExportTest::SetUp()
{
    documents = std::getenv("XDG_DOCUMENTS_DIR");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(documents, ec))
        fs::remove_all(entry.path(), ec);
    // The stand-ins open what they save through this recorder instead of the desktop.
    const fs::path dir = makeTempDir("opener");
    m_openLog = dir / "opened";
    const fs::path script = dir / "record-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_openLog.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("BN_SHELL_OPEN", script.c_str(), 1);
    m_plainNotes = std::make_unique<PlainNotes>(plainNotes);
    ASSERT_EQ(S_OK, bn::com::createObject(&host));
}

void OfficeExportTest::TearDown()
{
    host = nullptr;
    m_plainNotes.reset();
    unsetenv("BN_SHELL_OPEN");
    killAndReapChildren();
}

void OfficeExportTest::Build(const std::string& json)
{
    std::string error;
    ASSERT_TRUE(DocumentFromJson(json, host, makeTempDir("map"), error)) << error;
}

CTask* OfficeExportTest::Topic(const std::vector<std::u16string>& path)
{
    CTaskList* list = host->Tree()->GetRootList();
    CTask* found = nullptr;
    for (const std::u16string& name : path) {
        found = nullptr;
        LONG count = 0;
        list->get_Count(&count);
        for (LONG i = 0; i < count && !found; ++i) {
            bn::com::CComPtr<ITask> task;
            list->get_Tasks(i, &task);
            bn::com::CComBSTR text;
            task->get_Name(&text);
            if (text.view() == name) found = static_cast<CTask*>(static_cast<ITask*>(task));
        }
        if (!found) return nullptr;
        list = found->InternalGetSubtasks();
    }
    return found;
}

std::vector<fs::path> OfficeExportTest::SavedDocuments(const std::string& extension) const
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(documents))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void OfficeExportTest::LeaveNoViewer()
{
    const fs::path script = fs::path(makeTempDir("noviewer")) / "no-viewer";
    std::ofstream(script) << "#!/bin/sh\necho \"xdg-open: 882: www-browser: not found\" >&2\nexit 3\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("BN_SHELL_OPEN", script.c_str(), 1);
}

std::u16string OfficeExportTest::TakeErrorDescription()
{
    bn::com::CComPtr<IErrorInfo> info;
    bn::com::CComBSTR description;
    if (GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&description);
    return std::u16string(description.view());
}

std::vector<std::string> OfficeExportTest::OpenedFiles(size_t expected)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
        lines.clear();
        std::ifstream in(m_openLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

} // namespace bn::test
