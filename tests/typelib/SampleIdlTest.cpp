// The generator on a second library (tests/typelib/data/Sample.idl): an imported library's types, a
// plain interface and one derived from it, a dispinterface, aliases and a coclass.
#include "typelib/Sample.h"
#include "platform/com/Dispatch.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace bn::com;

namespace {

TEST(SampleIdl, PlainInterfacesUseTheImportedTypes)
{
    const InterfaceInfo* source = findInterfaceInfo(IID_ISampleSource);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->dual);
    EXPECT_EQ(source->firstSlot, 3);
    const MethodInfo& describe = source->methods[0];
    EXPECT_EQ(describe.dispid, 0x60010000) << "IUnknown-derived: level 1";
    EXPECT_EQ(describe.params[0].type, ParamType::Dispatch);
    EXPECT_EQ(*describe.params[0].iid, IID_ITask);
    EXPECT_EQ(describe.params[1].type, ParamType::Enum);
    EXPECT_EQ(describe.params[2].type, ParamType::I4) << "typedef long SampleCookie";
    EXPECT_EQ(describe.params[2].dir, DirOut);
    EXPECT_TRUE(source->methods[1].params[0].optional);

    const InterfaceInfo* more = findInterfaceInfo(IID_ISampleMore);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->base, source);
    EXPECT_EQ(more->firstSlot, 5);
    EXPECT_EQ(more->methods[0].slot, 5);
    EXPECT_EQ(more->methods[0].dispid, 0x60020000);

    // The derived interface's vtable continues its base's.
    auto again = &ISampleMore::Again;
    uintptr_t rep[2];
    std::memcpy(rep, &again, sizeof rep);
    EXPECT_EQ((rep[0] - 1) / sizeof(void*), 5u);

    // A member may be named as the type it returns: the type is still ITaskList.
    const MethodInfo& list = more->methods[1];
    EXPECT_STREQ(list.name, "ITaskList");
    EXPECT_EQ(*list.params[1].iid, IID_ITaskList);
    static_assert(
        std::is_same_v<decltype(&ISampleMore::ITaskList), HRESULT (ISampleMore::*)(LONG, struct ITaskList**)>);
}

TEST(SampleIdl, DispinterfacesAreDescribedForInvokeOnly)
{
    const InterfaceInfo* events = findInterfaceInfo(IID_DSampleEvents);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->dispinterface);
    EXPECT_EQ(events->makeProxy, nullptr);
    ASSERT_EQ(events->methodCount, 5) << "Count get and put, Title get, Changed, Allow";
    EXPECT_EQ(events->methods[0].kind, MemberKind::PropGet);
    EXPECT_EQ(events->methods[1].kind, MemberKind::PropPut);
    EXPECT_EQ(events->methods[1].dispid, 1);
    EXPECT_EQ(events->methods[2].dispid, 2);
    const MethodInfo& allow = events->methods[4];
    EXPECT_EQ(allow.call, nullptr);
    ASSERT_EQ(allow.paramCount, 2);
    EXPECT_EQ(allow.params[1].type, ParamType::Bool);
    EXPECT_EQ(allow.params[1].dir, DirOut | DirRetval);

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"changed"), const_cast<LPOLESTR>(u"bsWhat")};
    DISPID ids[2] = {};
    EXPECT_EQ(dispatchGetIDsOfNames(events, IID_NULL, names, 2, ids), S_OK);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 1);
}

TEST(SampleIdl, LibraryAndClassIds)
{
    EXPECT_EQ(LIBID_Sample.Data1, 0x5B1A2E10u);
    EXPECT_EQ(CLSID_SampleObject.Data1, 0x5B1A2E14u);
    EXPECT_EQ(CLSID_SampleObject.Data4[7], 0x50);
    const char* script = bn::typelib::Sample::registrationScript();
    EXPECT_NE(std::strstr(script, "ForceRemove 2.3 = s 'Sample 2.3 Type Library'"), nullptr);
    // Dispinterfaces go to the dispatch marshaller, the others to the automation marshaller; a plain
    // interface without oleautomation is not registered.
    EXPECT_NE(std::strstr(script, "{00020420-0000-0000-C000-000000000046}"), nullptr);
    EXPECT_EQ(std::strstr(script, "5B1A2E13"), nullptr);
}

} // namespace
