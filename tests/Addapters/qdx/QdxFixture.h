// The QDX adapter as the main program meets it: BNQDXAdapter.so registered (with the native adapter,
// which reads and writes what a QDX document is converted to) and connected to a headless host.
#pragma once
#include "support/AdapterFixture.h"

namespace bn::test
{

constexpr const char16_t* kQdxAdapterProgId = u"BNQDXAdapter.QDXAdapter.1";

// A QDX document: the branches inside a top branch with `topAttributes`, after a declaration.
std::string qdxDocument(const std::string& branches, const std::string& topAttributes = "text=\"Top\"");

class QdxTest : public AdapterTest
{
  protected:
    QdxTest() { progId = kQdxAdapterProgId; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNQDXAdapter");
    }

    // Writes `text` as `name` in this test's folder; its path.
    std::string Write(const std::string& text, const std::string& name = "doc.qdx");
    // Opens `text` as a QDX document into the map.
    HRESULT OpenText(const std::string& text, ITaskList* list = nullptr) { return Open(Write(text), list); }
    // The subtopic `index` of `task`; null when there is none. Kept alive by the fixture.
    ITask* Child(ITask* task, LONG index);
    LONG CountOf(ITask* task);
    LONG RootCount();

  private:
    std::vector<bn::com::CComPtr<ITask>> m_children;
};

std::string nameOf(ITask* task);

} // namespace bn::test
