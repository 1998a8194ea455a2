#include "support/AdapterFixture.h"

#include "bndoc/DocumentJson.h"
#include "platform/com/Activation.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <fstream>
#include <map>

namespace bn::test
{

void registerComponent(const std::string& name)
{
    static std::map<std::string, bool> registered;
    auto [entry, first] = registered.try_emplace(name, false);
    if (first) {
        const ProcessRun r = runProgram("bnregsvr", {binDir() + "/" + name + ".so"});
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
