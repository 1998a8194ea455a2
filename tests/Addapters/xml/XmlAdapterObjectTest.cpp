// The adapter object: its flags through the file operations, its document types, its names, its
// error information and what its QueryInterface answers.
#include "AdapterFixture.h"

#include "platform/com/Activation.h"

#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

// Expected values for the four adapter properties that ExpectFlags reads; the booleans are
// compared as raw VARIANT_BOOLs, so a true flag must be exactly VARIANT_TRUE (-1).
struct Flags {
    VARIANT_BOOL opened, modified, isNew;
    const char16_t* fileName; // null: none
};

class XmlAdapterObject : public AdapterTest
{
  protected:
    // Reads DocIsOpened, IsModified, FileIsNew and FileName, requires S_OK from each getter, then
    // compares all four with expected; step goes into SCOPED_TRACE so a failure names the stage it
    // came from.
    void ExpectFlags(const Flags& expected, const char* step)
    {
        SCOPED_TRACE(step);
        // The outputs start at 1, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a
        // getter that answers S_OK without writing its output fails whichever value is expected.
        VARIANT_BOOL opened = 1, modified = 1, isNew = 1;
        CComBSTR name;
        EXPECT_EQ(S_OK, adapter->get_DocIsOpened(&opened));
        EXPECT_EQ(S_OK, adapter->get_IsModified(&modified));
        EXPECT_EQ(S_OK, adapter->get_FileIsNew(&isNew));
        EXPECT_EQ(S_OK, adapter->get_FileName(&name));
        EXPECT_EQ(expected.opened, opened);
        EXPECT_EQ(expected.modified, modified);
        EXPECT_EQ(expected.isNew, isNew);
        // A null expected name requires the returned BSTR to test false; otherwise its text must
        // match exactly.
        if (expected.fileName)
            EXPECT_EQ(std::u16string(expected.fileName), name.view());
        else
            EXPECT_FALSE(name) << "no file name expected";
    }
};

// One adapter goes through FileNew, an edit, save as, save, close and open, with all four
// properties checked after each step; every step starts from the state the previous one left.
TEST_F(XmlAdapterObject, FlagsFollowTheFileOperations)
{
    const std::string path = PathOf("map.bnp");
    const std::u16string path16 = bn::com::utf8ToUtf16(path);
    // A fresh adapter reports nothing opened, nothing modified, not new and no file name.
    ExpectFlags({VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, nullptr}, "new adapter");

    Build(R"({"tasks": [{"name": "A"}]})");
    // FileNew opens an unsaved document named Default without touching the topics Build put into
    // the host's tree.
    ASSERT_EQ(S_OK, adapter->FileNew(2));
    ExpectFlags({VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, u"Default"}, "FileNew");
    LONG count = 0;
    host->Tree()->get_CountTasks(&count);
    EXPECT_EQ(1, count) << "FileNew leaves the topics alone";

    // TaskUpdate answers S_OK even for an id no topic has, and it still sets the modified flag, as
    // the next check shows.
    EXPECT_EQ(S_OK, adapter->TaskUpdate(31999)) << "an id nobody has";
    ExpectFlags({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, u"Default"}, "TaskUpdate");

    // Saving under a path clears modified and isNew and makes that path the file name; path16 is
    // the UTF-16 form that get_FileName returns.
    ASSERT_EQ(S_OK, Save(path));
    ExpectFlags({VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, path16.c_str()}, "FileSaveAs");

    // TaskMove's result is not checked; whatever it changes, FileSave to the current name must
    // leave modified false.
    adapter->TaskMove(1);
    ASSERT_EQ(S_OK, adapter->FileSave());
    ExpectFlags({VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, path16.c_str()}, "FileSave");

    // Closing resets all four properties and, through the host, deletes every topic of the map.
    ASSERT_EQ(S_OK, adapter->FileClose());
    ExpectFlags({VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, nullptr}, "FileClose");
    host->Tree()->get_CountTasks(&count);
    EXPECT_EQ(0, count) << "FileClose empties the map through DeleteContents";

    // Only TaskDelete and Open run on the closed adapter before the next check, and afterwards
    // modified is true while opened stays false: Open sets just the file name.
    adapter->TaskDelete(5);
    ASSERT_EQ(S_OK, Open(path));
    ExpectFlags({VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, path16.c_str()}, "FileOpen keeps the flags");

    // Saving a template changes nothing of the adapter's state.
    ASSERT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(PathOf("template.bn")), VARIANT_FALSE));
    ExpectFlags({VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, path16.c_str()}, "SaveTemplate");
}

// Part and main hold the same map; saving main last makes it the current file, so opening part
// into a list must insert its topics there and keep main's name.
TEST_F(XmlAdapterObject, InsertingIntoAListKeepsTheFileName)
{
    Build(R"({"tasks": [{"name": "Inserted"}]})");
    ASSERT_EQ(S_OK, Save(PathOf("part.bn")));
    ASSERT_EQ(S_OK, Save(PathOf("main.bn")));
    CComPtr<ITaskList> subtasks;
    Root(0)->get_Subtasks(&subtasks);
    ASSERT_EQ(S_OK, Open(PathOf("part.bn"), subtasks));
    CComBSTR name;
    adapter->get_FileName(&name);
    EXPECT_EQ(bn::com::utf8ToUtf16(PathOf("main.bn")), name.view());
    LONG count = 0;
    subtasks->get_Count(&count);
    EXPECT_EQ(1, count) << "the file's topics went into the given list";
}

// Once the adapter is closed, FileSave fails and leaves a COM error object naming the adapter
// class, a fixed text and IID_IBNAdapter as the failing interface.
TEST_F(XmlAdapterObject, SaveAfterCloseFailsWithTheCreationText)
{
    adapter->FileClose();
    // Takes any error text left by FileClose before the failing save.
    TakeErrorText();
    EXPECT_EQ(E_FAIL, adapter->FileSave());
    CComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's current error object and clears it, so it has to be
    // read right after the failing call.
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    CComBSTR source, description;
    GUID iid{};
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&iid);
    EXPECT_EQ(u"CXmlAdapter", source.view());
    EXPECT_EQ(u"Failed to open specified file.", description.view());
    EXPECT_EQ(IID_IBNAdapter, iid);
}

// The .bnp path and the .bn path report the same missing-file text, and a failed open keeps the
// name Default that FileNew gave.
TEST_F(XmlAdapterObject, FailedOpenSaysWhyAndLeavesNoName)
{
    ASSERT_EQ(S_OK, adapter->FileNew(0));
    TakeErrorText();
    EXPECT_EQ(E_FAIL, Open(PathOf("missing.bnp")));
    EXPECT_EQ("The file does not exist.", TakeErrorText());
    EXPECT_EQ(E_FAIL, Open(PathOf("missing.bn")));
    EXPECT_EQ("The file does not exist.", TakeErrorText());
    CComBSTR name;
    adapter->get_FileName(&name);
    EXPECT_EQ(u"Default", name.view());
}

// GetDocTypes returns one shared object listing bn, xml and bnp in that order, each with a type
// name, a filter text and an extension without the dot.
TEST_F(XmlAdapterObject, DocumentTypes)
{
    CComPtr<IAdapterDocTypes> types, again;
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&types));
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&again));
    EXPECT_EQ(static_cast<IAdapterDocTypes*>(types), static_cast<IAdapterDocTypes*>(again));
    LONG count = 0;
    ASSERT_EQ(S_OK, types->get_Count(&count));
    ASSERT_EQ(3, count);
    const char16_t* expected[3][3] = {
        {u"BN document", u"BN document (*.bn)", u"bn"},
        {u"XML document", u"XML document (*.xml)", u"xml"},
        {u"BNP document", u"BNP document (*.bnp)", u"bnp"},
    };
    for (LONG i = 0; i < 3; ++i) {
        CComBSTR name, filter, extension;
        EXPECT_EQ(S_OK, types->get_DocTypeNames(i, &name));
        EXPECT_EQ(S_OK, types->get_FilterNames(i, &filter));
        EXPECT_EQ(S_OK, types->get_Extensions(i, &extension));
        EXPECT_EQ(std::u16string(expected[i][0]), name.view());
        EXPECT_EQ(std::u16string(expected[i][1]), filter.view());
        EXPECT_EQ(std::u16string(expected[i][2]), extension.view());
    }
    // Indexes outside 0..2 and null outputs give E_INVALIDARG, unlike the adapter's property
    // getters, which answer a null output with E_POINTER.
    BSTR none = nullptr;
    EXPECT_EQ(E_INVALIDARG, types->get_DocTypeNames(3, &none));
    EXPECT_EQ(E_INVALIDARG, types->get_Extensions(-1, &none));
    EXPECT_EQ(E_INVALIDARG, types->get_FilterNames(0, nullptr));
    EXPECT_EQ(E_INVALIDARG, types->get_Count(nullptr));

    // The types object counts on the adapter: it lives as long as the adapter does.
    CComPtr<IUnknown> identity;
    // QueryInterface for IUnknown must return the very same pointer, so the types object is its
    // own identity.
    ASSERT_EQ(S_OK, types->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(types), static_cast<IUnknown*>(identity));
    again = nullptr;
    identity = nullptr;
    // With every other reference dropped, releasing the test's adapter reference leaves a count of
    // 1, which is the one the types object holds; Release returns the new count.
    IBNAdapter* raw = adapter.Detach();
    EXPECT_EQ(1u, raw->Release()) << "the types object still holds the adapter";
    CComPtr<IDispatch> dispatch;
    // The types object keeps working after the test has let go of the adapter.
    EXPECT_EQ(S_OK, types->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    dispatch = nullptr;
    types = nullptr; // the last reference: the adapter goes
}

// The adapter has no undo: HaveUndo reports false, and Undo still answers S_OK.
TEST_F(XmlAdapterObject, NamesUndoAndNullPointers)
{
    CComBSTR name, description;
    EXPECT_EQ(S_OK, adapter->GetName(&name));
    EXPECT_EQ(S_OK, adapter->GetDescription(&description));
    EXPECT_EQ(u"BNXmlAdapter", name.view());
    EXPECT_EQ(u"XML document adapter", description.view());
    VARIANT_BOOL undo = VARIANT_TRUE;
    EXPECT_EQ(S_OK, adapter->HaveUndo(&undo));
    EXPECT_EQ(VARIANT_FALSE, undo);
    EXPECT_EQ(S_OK, adapter->Undo());

    // Null outputs: the property getters answer E_POINTER, and the plain methods answer
    // E_INVALIDARG.
    EXPECT_EQ(E_POINTER, adapter->get_DocIsOpened(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_IsModified(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileName(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileIsNew(nullptr));
    EXPECT_EQ(E_POINTER, adapter->HaveUndo(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetName(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDescription(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDocTypes(nullptr));
}

// The adapter answers IDispatch but neither host support nor the document types interface; the
// types are reached only through GetDocTypes, as a separate object.
TEST_F(XmlAdapterObject, AnswersItsOwnInterfacesOnly)
{
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(S_OK, adapter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    CComPtr<IHostAppSupport> hostSupport;
    EXPECT_EQ(E_NOINTERFACE, adapter->QueryInterface(IID_IHostAppSupport, reinterpret_cast<void**>(&hostSupport)));
    CComPtr<IAdapterDocTypes> types;
    EXPECT_EQ(E_NOINTERFACE, adapter->QueryInterface(IID_IAdapterDocTypes, reinterpret_cast<void**>(&types)));

    // The dual interface works by name as well.
    DISPID id = 0;
    OLECHAR name[] = u"GetName";
    LPOLESTR names[] = {name};
    ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    EXPECT_EQ(0x60020007, id);
}

// After Disconnect the adapter has no host: open and save fail and nothing is written to disk,
// while FileClose still succeeds.
TEST_F(XmlAdapterObject, FileOperationsNeedAConnection)
{
    adapter->Disconnect();
    EXPECT_TRUE(FAILED(Open(PathOf("x.bn"))));
    EXPECT_TRUE(FAILED(Save(PathOf("x.bn"))));
    EXPECT_EQ(S_OK, adapter->FileClose()) << "closing without a host still resets the state";
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.bn")));
}

} // namespace
} // namespace bn::test
