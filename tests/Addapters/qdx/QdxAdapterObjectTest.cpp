// The adapter object: its names and document type, its flags through new, open, save and close, and
// the saves it refuses because it only imports.
#include "QdxFixture.h"

#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

using QdxAdapter = QdxTest;

struct Flags {
    VARIANT_BOOL opened = 0, isNew = 0, modified = 0;
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(IBNAdapter* adapter)
{
    Flags f;
    adapter->get_DocIsOpened(&f.opened);
    adapter->get_FileIsNew(&f.isNew);
    adapter->get_IsModified(&f.modified);
    return f;
}

std::string fileNameOf(IBNAdapter* adapter)
{
    CComBSTR name;
    EXPECT_EQ(S_OK, adapter->get_FileName(&name));
    return name ? name.toUtf8() : "<null>";
}

TEST_F(QdxAdapter, NamesAndTheOneDocumentType)
{
    CComBSTR name, description;
    EXPECT_EQ(S_OK, adapter->GetName(&name));
    EXPECT_EQ(S_OK, adapter->GetDescription(&description));
    EXPECT_EQ("BNQDXAdapter", name.toUtf8());
    EXPECT_EQ("QDX document adapter", description.toUtf8());
    EXPECT_EQ(E_INVALIDARG, adapter->GetName(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDescription(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDocTypes(nullptr));

    CComPtr<IAdapterDocTypes> types;
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&types));
    LONG count = 0;
    EXPECT_EQ(S_OK, types->get_Count(&count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(E_INVALIDARG, types->get_Count(nullptr));
    CComBSTR typeName, filter, extension;
    EXPECT_EQ(S_OK, types->get_DocTypeNames(0, &typeName));
    EXPECT_EQ(S_OK, types->get_FilterNames(0, &filter));
    EXPECT_EQ(S_OK, types->get_Extensions(0, &extension));
    EXPECT_EQ("QDX document", typeName.toUtf8());
    EXPECT_EQ("QDX document (*.qdx)", filter.toUtf8());
    EXPECT_EQ("qdx", extension.toUtf8());
    for (const LONG index : {1, -1}) {
        CComBSTR none;
        EXPECT_EQ(E_INVALIDARG, types->get_DocTypeNames(index, &none)) << index;
        EXPECT_EQ(E_INVALIDARG, types->get_FilterNames(index, &none)) << index;
        EXPECT_EQ(E_INVALIDARG, types->get_Extensions(index, &none)) << index;
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(E_INVALIDARG, types->get_Extensions(0, nullptr));

    // The document types live inside the adapter and answer for themselves.
    CComPtr<IBNAdapter> notTheAdapter;
    EXPECT_EQ(E_NOINTERFACE, types->QueryInterface(IID_IBNAdapter, reinterpret_cast<void**>(&notTheAdapter)));
}

TEST_F(QdxAdapter, NullOutPointers)
{
    EXPECT_EQ(E_POINTER, adapter->get_DocIsOpened(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_IsModified(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileName(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileIsNew(nullptr));
    EXPECT_EQ(E_POINTER, adapter->HaveUndo(nullptr));
}

TEST_F(QdxAdapter, FlagsThroughNewImportAndClose)
{
    EXPECT_EQ("<null>", fileNameOf(adapter)) << "no name before FileNew";
    EXPECT_EQ(Flags{}, flagsOf(adapter));

    ASSERT_EQ(S_OK, adapter->FileNew(0));
    EXPECT_EQ("Default", fileNameOf(adapter));
    EXPECT_EQ((Flags{VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE}), flagsOf(adapter));
    EXPECT_EQ(0, RootCount()) << "FileNew leaves the map alone";

    // An import changes neither the flags nor the name.
    ASSERT_EQ(S_OK, OpenText(qdxDocument("<branch text=\"Child\"/>")));
    EXPECT_EQ("Default", fileNameOf(adapter));
    EXPECT_EQ((Flags{VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE}), flagsOf(adapter));
    EXPECT_EQ(1, RootCount());

    for (auto event : {&IBNAdapter::TaskNew, &IBNAdapter::TaskDelete, &IBNAdapter::TaskMove, &IBNAdapter::TaskUpdate}) {
        ASSERT_EQ(S_OK, adapter->FileNew(0));
        EXPECT_EQ(S_OK, (adapter.p->*event)(7));
        EXPECT_EQ(VARIANT_TRUE, flagsOf(adapter).modified);
    }

    EXPECT_EQ(S_OK, adapter->FileClose());
    EXPECT_EQ(0, RootCount()) << "the host's map is emptied";
    EXPECT_EQ("<null>", fileNameOf(adapter));
    EXPECT_EQ(Flags{}, flagsOf(adapter));

    VARIANT_BOOL undo = VARIANT_TRUE;
    EXPECT_EQ(S_OK, adapter->HaveUndo(&undo));
    EXPECT_EQ(VARIANT_FALSE, undo);
}

// Claiming a save that wrote nothing would let the main program drop a map the user believes is on
// disk: every save fails, says why, and leaves the flags that ask for a real save.
TEST_F(QdxAdapter, SavesAreRefusedAndWriteNothing)
{
    ASSERT_EQ(S_OK, adapter->FileNew(0));
    ASSERT_EQ(S_OK, adapter->TaskUpdate(1));
    const Flags before = flagsOf(adapter);
    const std::string target = PathOf("saved.qdx");

    EXPECT_EQ(E_NOTIMPL, adapter->FileSave());
    EXPECT_NE(std::string::npos, TakeErrorText().find("can only be imported"));
    EXPECT_EQ(E_NOTIMPL, adapter->FileSaveAs(CComBSTR(target)));
    EXPECT_NE("", TakeErrorText());
    EXPECT_EQ(E_NOTIMPL, adapter->SaveTemplate(CComBSTR(target), VARIANT_FALSE));
    EXPECT_NE("", TakeErrorText());

    EXPECT_EQ(before, flagsOf(adapter));
    EXPECT_EQ("Default", fileNameOf(adapter));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists("Default"));
    EXPECT_EQ(S_OK, adapter->FileExport(VARIANT_FALSE));
}

TEST_F(QdxAdapter, OpenWithoutAHostIsRefused)
{
    adapter->Disconnect();
    EXPECT_EQ(E_UNEXPECTED, OpenText(qdxDocument("")));
}

} // namespace
} // namespace bn::test
