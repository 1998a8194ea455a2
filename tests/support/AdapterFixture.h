// A document adapter as the main program meets it: its component (BNXmlAdapter.so unless a fixture
// names another) registered with bnregsvr, created by its ProgID and connected to a headless host
// around a real topic tree. Each case runs on a registry of its own that holds the registered
// components and nothing else. Documents are described and compared as bndoc's JSON.
#pragma once
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "support/TempEnv.h"
#include "typelib/Brennic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bn::test
{

constexpr const char16_t* kXmlAdapterProgId = u"BNXmlAdapter.XmlAdapter.1";

// Registers the component `name` of the program folder ("BNXmlAdapter"), once per test process, into
// the registry of the moment and into the one each AdapterTest case starts from a copy of.
void registerComponent(const std::string& name);
inline void registerXmlAdapter()
{
    registerComponent("BNXmlAdapter");
}

std::vector<char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<char>& bytes);
void writeText(const std::string& path, const std::string& text);

class AdapterTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { registerXmlAdapter(); }
    void SetUp() override;
    void TearDown() override;

    // A path in this test's folder.
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    HRESULT Save(const std::string& path);
    HRESULT Open(const std::string& path, ITaskList* list = nullptr);
    // Empties the map and the document name and description, as the host does between documents.
    void Clear() { host->DeleteContents(); }
    // Fills the map from bndoc's JSON form (attachment files relative to this test's folder).
    void Build(const std::string& json);
    std::string Dump() { return DumpOf(host); }
    static std::string DumpOf(IDocumentData* documentData);
    // A fresh host and native adapter that open `path`; the host's dump, or "" when the open fails.
    std::string DumpOfFile(const std::string& path);
    // The description of the thread's error information, or "" when there is none (it is cleared).
    static std::string TakeErrorText();

    ITaskList* Roots();
    ITask* Root(LONG index);

    // The ProgID of the adapter SetUp creates.
    const char16_t* progId = kXmlAdapterProgId;
    std::string dir;
    bn::com::CComPtr<HeadlessDocumentData> host;
    bn::com::CComPtr<IBNAdapter> adapter;

  private:
    std::optional<std::string> m_registryBefore; // the store before this case's own
    bn::com::CComPtr<ITaskList> m_roots;
    std::vector<bn::com::CComPtr<ITask>> m_kept;
};

} // namespace bn::test
