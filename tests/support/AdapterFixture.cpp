#include "support/AdapterFixture.h"

#include "bndoc/DocumentJson.h"
#include "platform/com/Activation.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace bn::test
{

namespace
{

// The registry that holds the components a test process registered, and nothing else: each case
// starts from a copy of it, so what one case writes (a switch, a server's key) never reaches the next.
const std::string& registeredComponents()
{
    static const std::string folder = makeTempDir("registered");
    return folder;
}

// While it lives, the registry store is `folder`; afterwards it is the one before again.
class RegistryFolder
{
  public:
    explicit RegistryFolder(const std::string& folder)
    {
        if (const char* before = std::getenv("BN_REGISTRY_DIR")) m_before = before;
        setenv("BN_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~RegistryFolder()
    {
        if (m_before)
            setenv("BN_REGISTRY_DIR", m_before->c_str(), 1);
        else
            unsetenv("BN_REGISTRY_DIR");
    }
    RegistryFolder(const RegistryFolder&) = delete;
    RegistryFolder& operator=(const RegistryFolder&) = delete;

  private:
    std::optional<std::string> m_before;
};

} // namespace

void registerComponent(const std::string& name)
{
    static std::map<std::string, bool> registered;
    auto [entry, first] = registered.try_emplace(name, false);
    if (first) {
        // Into the registry of the moment too, for tests that keep one registry for the process.
        const std::vector<std::string> args{binDir() + "/" + name + ".so"};
        ProcessRun r = runProgram("bnregsvr", args);
        if (r.status == 0) {
            const RegistryFolder components(registeredComponents());
            r = runProgram("bnregsvr", args);
        }
        EXPECT_EQ(r.status, 0) << r.err;
        entry->second = r.status == 0;
    }
    ASSERT_TRUE(entry->second) << name << " is not registered";
}

std::vector<char> readBytes(const std::string& path)
{
    const std::string text = readFile(path);
    return std::vector<char>(text.begin(), text.end());
}

void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<char>(text.begin(), text.end()));
}

void AdapterTest::SetUp()
{
    // A registry of this case's own, holding the registered components only.
    if (const char* before = std::getenv("BN_REGISTRY_DIR")) m_registryBefore = before;
    const std::string registry = makeTempDir("registry");
    std::error_code ec;
    std::filesystem::copy(registeredComponents(), registry, std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    setenv("BN_REGISTRY_DIR", registry.c_str(), 1);
    CoInitialize(nullptr);
    dir = makeTempDir("adapter");
    ASSERT_EQ(S_OK, bn::com::createObject(&host));
    ASSERT_EQ(S_OK, adapter.CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER));
    ASSERT_EQ(S_OK, adapter->Connect(host));
}

void AdapterTest::TearDown()
{
    m_kept.clear();
    m_roots = nullptr;
    if (adapter) adapter->Disconnect();
    adapter = nullptr;
    host = nullptr;
    CoUninitialize();
    if (m_registryBefore)
        setenv("BN_REGISTRY_DIR", m_registryBefore->c_str(), 1);
    else
        unsetenv("BN_REGISTRY_DIR");
    m_registryBefore.reset();
}

HRESULT AdapterTest::Save(const std::string& path)
{
    return adapter->FileSaveAs(bn::com::CComBSTR(path));
}

HRESULT AdapterTest::Open(const std::string& path, ITaskList* list)
{
    return adapter->FileOpen(0, bn::com::CComBSTR(path), list);
}

void AdapterTest::Build(const std::string& json)
{
    std::string error;
    ASSERT_TRUE(DocumentFromJson(json, host, dir, error)) << error;
}

std::string AdapterTest::DumpOf(IDocumentData* documentData)
{
    return DocumentToJson(documentData);
}

std::string AdapterTest::DumpOfFile(const std::string& path)
{
    bn::com::CComPtr<HeadlessDocumentData> other;
    bn::com::CComPtr<IBNAdapter> reader;
    EXPECT_EQ(S_OK, bn::com::createObject(&other));
    EXPECT_EQ(S_OK, reader.CoCreateInstance(kXmlAdapterProgId, nullptr, CLSCTX_INPROC_SERVER));
    if (!other || !reader) return {};
    reader->Connect(other);
    const HRESULT hr = reader->FileOpen(0, bn::com::CComBSTR(path), nullptr);
    reader->Disconnect();
    return SUCCEEDED(hr) ? DumpOf(other) : std::string();
}

std::string AdapterTest::TakeErrorText()
{
    bn::com::CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    bn::com::CComBSTR description;
    info->GetDescription(&description);
    return description.toUtf8();
}

ITaskList* AdapterTest::Roots()
{
    if (!m_roots) host->Tree()->get_RootTasks(&m_roots);
    return m_roots;
}

ITask* AdapterTest::Root(LONG index)
{
    bn::com::CComPtr<ITask> task;
    Roots()->get_Tasks(index, &task);
    m_kept.push_back(task);
    return task;
}

} // namespace bn::test
