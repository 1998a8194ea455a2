// The stand-in's contract as its clients compile against it: the ids of both versions, the event and
// command-event interfaces, and the add-in interface with its arrays of VARIANT.
#include "typelib/AddInDesigner.h"
#include "typelib/MindManager.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Guid.h"
#include "platform/com/Metadata.h"
#include "platform/com/Object.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace bn::com;


namespace {

// Turns a GUID into its braced string form, in UTF-8, to compare with the literals.
std::string text(const GUID& g) { return utf16ToUtf8(guidToString(g)); }

TEST(MindManagerTypeLib, BothVersionsCarryTheirOwnIds)
{
    struct Case {
        const IID* iid;
        const char* expected;
    } cases[] = {
        {&IID_IMm6Application, "{1B6C8DFB-FEAF-464E-B631-6E00334430BE}"},
        {&IID_IMm6Document, "{53C1C6FD-F190-43F5-A660-E188C49CD191}"},
        {&IID_IMm6Topic, "{CC20CBDC-21E3-423C-9FF9-2737FEF0E36D}"},
        {&IID_IMm6EventObjects, "{37207D7D-5182-4788-9140-A1A6BDB800EE}"},
        {&IID_DMm6Events, "{D9CC6D52-B3C9-45B0-B159-77371C911262}"},
        {&IID_DMm6CommandEvents, "{F4411F15-5140-49EE-96BE-A4BAF28B4506}"},
        {&CLSID_Mm6Application, "{71799DC4-5EBA-427A-ACD2-88E1BB6CF368}"},
        {&IID_IMm5Application, "{D73E9115-3910-4149-97B0-F6B2F8C3DE52}"},
        {&IID_IMm5Document, "{AE17E55F-080C-4BEA-890F-9B8309E31675}"},
        {&IID_IMm5Topic, "{24D43630-82DA-4428-A7D0-711FA0672044}"},
        {&IID_IMm5MapObject, "{39D5064D-65CB-4267-B652-1A16B03CC104}"},
        {&IID_DMm5Events, "{E76A690F-288D-463B-AA6E-0AAF584F92FA}"},
        {&IID_DMm5CommandEvents, "{C773C84B-61C9-49DF-B50D-643606F3A95D}"},
        {&CLSID_Mm5Application, "{6C22125D-5AA1-45A1-9C8B-8D285EF836DF}"},
        {&IID_IDTExtensibility2, "{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}"},
        {&LIBID_AddInDesignerObjects, "{AC0714F2-3D04-11D1-AE7D-00A0C90F26F4}"},
    };
    // Each constant the headers define must equal the string listed beside it.
    for (const Case& c : cases) EXPECT_EQ(text(*c.iid), c.expected);

    // The versions' application, document and topic interfaces have the same members, in the same
    // slots and with the same dispatch ids.
    const IID* pairs[][2] = {{&IID_IMm6Application, &IID_IMm5Application},
                             {&IID_IMm6Document, &IID_IMm5Document},
                             {&IID_IMm6Topic, &IID_IMm5Topic}};
    // For each pair, the member count must match, and then name, vtable slot and dispatch id must
    // match index by index. A member at a given index is then the same in either version, called
    // early or late.
    for (auto& pair : pairs) {
        const InterfaceInfo* six = findInterfaceInfo(*pair[0]);
        const InterfaceInfo* five = findInterfaceInfo(*pair[1]);
        ASSERT_TRUE(six && five);
        EXPECT_TRUE(six->dual);
        ASSERT_EQ(six->methodCount, five->methodCount) << six->name;
        for (uint16_t i = 0; i < six->methodCount; ++i) {
            EXPECT_STREQ(six->methods[i].name, five->methods[i].name);
            EXPECT_EQ(six->methods[i].slot, five->methods[i].slot);
            EXPECT_EQ(six->methods[i].dispid, five->methods[i].dispid);
        }
    }
}

// Each event interface has one method, dispatch id 1, with four parameters: I4, I2, Dispatch,
// Variant.
TEST(MindManagerTypeLib, EventsAreDispatchIdOne)
{
    for (const IID* iid : {&IID_DMm6Events, &IID_DMm5Events}) {
        const InterfaceInfo* events = findInterfaceInfo(*iid);
        ASSERT_NE(events, nullptr);
        EXPECT_TRUE(events->dispinterface);
        ASSERT_EQ(events->methodCount, 1);
        EXPECT_EQ(events->methods[0].dispid, 1);
        ASSERT_EQ(events->methods[0].paramCount, 4);
        EXPECT_EQ(events->methods[0].params[0].type, ParamType::I4);
        EXPECT_EQ(events->methods[0].params[1].type, ParamType::I2);
        EXPECT_EQ(events->methods[0].params[2].type, ParamType::Dispatch);
        EXPECT_EQ(events->methods[0].params[3].type, ParamType::Variant);
    }
    for (const IID* iid : {&IID_DMm6CommandEvents, &IID_DMm5CommandEvents}) {
        const InterfaceInfo* commands = findInterfaceInfo(*iid);
        ASSERT_NE(commands, nullptr);
        // Three methods, of which the second has dispatch id 2, and its first parameter is a Bool
        // passed in and out.
        ASSERT_EQ(commands->methodCount, 3);
        EXPECT_EQ(commands->methods[1].dispid, 2);
        ASSERT_EQ(commands->methods[1].paramCount, 2);
        EXPECT_EQ(commands->methods[1].params[0].type, ParamType::Bool);
        EXPECT_EQ(commands->methods[1].params[0].dir, DirIn | DirOut);
    }
}

TEST(MindManagerTypeLib, AddInsTakeTheirCustomArgumentsAsArraysOfVariant)
{
    const InterfaceInfo* addIn = findInterfaceInfo(IID_IDTExtensibility2);
    ASSERT_NE(addIn, nullptr);
    EXPECT_TRUE(addIn->dual);
    const char* names[] = {"OnConnection", "OnDisconnection", "OnAddInsUpdate", "OnStartupComplete", "OnBeginShutdown"};
    ASSERT_EQ(addIn->methodCount, 5);
    for (uint16_t i = 0; i < 5; ++i) {
        const MethodInfo& m = addIn->methods[i];
        EXPECT_STREQ(m.name, names[i]);
        // IUnknown's three methods and IDispatch's four fill slots 0 to 6, so OnConnection sits at
        // slot 7. The dispatch ids run from 1 to 5.
        EXPECT_EQ(m.slot, 7 + i);
        EXPECT_EQ(m.dispid, i + 1);
        // The last parameter of every method is "custom", an array passed in.
        const ParamInfo& custom = m.params[m.paramCount - 1];
        EXPECT_STREQ(custom.name, "custom");
        EXPECT_EQ(custom.type, ParamType::Array);
        EXPECT_EQ(custom.dir, DirIn);
    }
    // Checked at compile time: the C++ member takes the array as SAFEARRAY**.
    static_assert(std::is_same_v<decltype(&IDTExtensibility2::OnConnection),
                                 HRESULT (IDTExtensibility2::*)(IDispatch*, LONG, IDispatch*, SAFEARRAY**)>);
}

// Records what OnConnection was given.
class CRecordingAddIn final : public ObjectRoot<CRecordingAddIn>, public IDispatchImpl<IDTExtensibility2> {
    BN_INTERFACE_MAP(CRecordingAddIn, IDTExtensibility2)

public:
    // Stores the mode first and clears first before checking the array, so a call with no array
    // leaves connectMode set and first empty. Element 0 of the array is copied into first.
    HRESULT OnConnection(IDispatch*, LONG mode, IDispatch*, SAFEARRAY** custom) override
    {
        connectMode = mode;
        first.Clear();
        if (!custom || !*custom) return E_INVALIDARG;
        const LONG index = 0;
        return SafeArrayGetElement(*custom, &index, &first);
    }
    HRESULT OnDisconnection(LONG, SAFEARRAY**) override { return S_OK; }
    HRESULT OnAddInsUpdate(SAFEARRAY**) override { return S_OK; }
    HRESULT OnStartupComplete(SAFEARRAY**) override { return S_OK; }
    HRESULT OnBeginShutdown(SAFEARRAY**) override { return S_OK; }

    // Stays -1 until OnConnection is called.
    LONG connectMode = -1;
    CComVariant first;

private:
    // With a private destructor the object can't live on the stack or be deleted from outside the
    // class, so its reference count is what ends it.
    ~CRecordingAddIn() = default;
};

TEST(MindManagerTypeLib, InvokeHandsTheArrayToTheMember)
{
    CComPtr<CRecordingAddIn> addIn;
    ASSERT_EQ(createObject(&addIn), S_OK);
    // A one-element VARIANT vector with lower bound 0, holding true.
    SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    const LONG index = 0;
    CComVariant yes(true);
    SafeArrayPutElement(custom, &index, &yes);

    // By value and by reference, as late-bound callers pass it.
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "by reference" : "by value");
        // Invoke takes its arguments in reverse order. args[3] is the first parameter, the
        // application, and args[2] is the mode, 1. args[1] is the add-in instance, and args[0] is
        // the custom array.
        VARIANT args[4];
        args[3].vt = VT_DISPATCH;
        args[3].pdispVal = nullptr;
        args[2].vt = VT_I4;
        args[2].lVal = 1;
        args[1].vt = VT_DISPATCH;
        args[1].pdispVal = nullptr;
        if (reference) {
            args[0].vt = VT_BYREF | VT_ARRAY | VT_VARIANT;
            // By reference, the VARIANT holds the address of the test's SAFEARRAY pointer, which
            // Invoke has to follow.
            args[0].pparray = &custom;
        } else {
            args[0].vt = VT_ARRAY | VT_VARIANT;
            args[0].parray = custom;
        }
        DISPPARAMS params{args, nullptr, 4, 0};
        // Dispatch id 1 is OnConnection. There are four positional arguments, none named, and
        // there is no result or exception info.
        ASSERT_EQ(addIn->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(addIn->connectMode, 1);
        EXPECT_EQ(addIn->first.vt, VT_BOOL);
        EXPECT_EQ(addIn->first.boolVal, VARIANT_TRUE);
    }
    // The VARIANTs are never cleared, so the test owns the array and destroys it just once, after
    // both rounds.
    SafeArrayDestroy(custom);
}

} // namespace
