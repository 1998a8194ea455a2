// The generated descriptions: dispatch ids by declaration order, parameter types and directions.
#include "typelib/Brennic.h"
#include "platform/com/Metadata.h"

#include <gtest/gtest.h>
#include <string>

using namespace bn::com;

namespace {

// Enumerations cross interfaces as 32-bit integers.
static_assert(sizeof(BNPriority) == 4 && sizeof(BNPropertiesMask) == 4 && sizeof(GUIPlace) == 4);

const MethodInfo& member(REFIID iid, MemberKind kind, const std::string& name)
{
    const InterfaceInfo* info = findInterfaceInfo(iid);
    EXPECT_NE(info, nullptr);
    for (uint16_t i = 0; info && i < info->methodCount; ++i)
        if (info->methods[i].kind == kind && info->methods[i].name == name) return info->methods[i];
    ADD_FAILURE() << "no member " << name;
    static const MethodInfo none{};
    return none;
}

TEST(Metadata, DispatchIdsFollowDeclarationOrder)
{
    using K = MemberKind;
    const struct {
        const IID& iid;
        K kind;
        const char* name;
        DISPID id;
    } cases[] = {
        {IID_ITask, K::PropGet, "ID", 0x60020000},
        {IID_ITask, K::PropGet, "Index", 0x60020001},
        {IID_ITask, K::PropPut, "Index", 0x60020001},
        {IID_ITask, K::PropGet, "ParentTask", 0x60020003},
        {IID_ITask, K::PropPut, "IsNotesModified", 0x6002003E},
        {IID_ITaskNote, K::PropGet, "Notes", 0x60020004},
        {IID_ITaskNote, K::PropGet, "PlainNotes", 0x60020005},
        {IID_ITaskNote, K::PropPut, "Notes", 0x60020004},   // declared after PlainNotes
        {IID_ITaskNote, K::PropGet, "TabletNotesBitmapHandle", 0x60020007},
        {IID_IAttachment, K::PropPut, "TimeModified", 0x60020002},
        {IID_IAttachment, K::Method, "FileSize", 0x60020004},
        {IID_IDocumentData, K::Method, "TranslateChildControls", 0x60020015},
        {IID_IBNAdapter, K::Method, "Undo", 0x60020019},
        {IID_IBNEvents, K::Method, "OnTaskNew", 0x60020000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(member(c.iid, c.kind, c.name).dispid, c.id) << c.name;
}

TEST(Metadata, ThreeParametersCarryNoDirection)
{
    const MethodInfo& attachments = member(IID_ITask, MemberKind::PropGet, "Attachments");
    ASSERT_EQ(attachments.paramCount, 1);
    EXPECT_STREQ(attachments.params[0].name, "ppAttachmetns");
    EXPECT_EQ(attachments.params[0].dir, DirNone);
    EXPECT_EQ(attachments.params[0].type, ParamType::Dispatch);
    EXPECT_EQ(*attachments.params[0].iid, IID_IAttachments);

    const MethodInfo& mm = member(IID_ITask, MemberKind::PropGet, "MMAttachments");
    EXPECT_EQ(mm.params[0].dir, DirNone);
    EXPECT_EQ(*mm.params[0].iid, IID_IMMAttachments);

    const MethodInfo& isNew = member(IID_IBNAdapter, MemberKind::PropGet, "FileIsNew");
    EXPECT_EQ(isNew.params[0].dir, DirNone);
    EXPECT_EQ(isNew.params[0].type, ParamType::Bool);

    // And no other parameter in the library.
    int withoutDirection = 0;
    for (const IID* iid : {&IID_IBNEvents, &IID_IBNCommand, &IID_IBNAddOn, &IID_IDocumentData, &IID_ITaskTree,
                           &IID_ITaskList, &IID_ITask, &IID_ITaskAttributes, &IID_ITaskNote, &IID_IAttachments,
                           &IID_IAttachment, &IID_IMMAttachments, &IID_IDocumentProperties, &IID_IBNStatus,
                           &IID_IBNDrawColumnHandler, &IID_IBNApplication, &IID_IAdapterDocTypes, &IID_IBNAdapter,
                           &IID_IExternalDocEvents, &IID_IHostAppSupport, &IID_IMMAttachmentEvents}) {
        const InterfaceInfo* info = findInterfaceInfo(*iid);
        ASSERT_NE(info, nullptr);
        for (uint16_t m = 0; m < info->methodCount; ++m)
            for (uint8_t p = 0; p < info->methods[m].paramCount; ++p)
                withoutDirection += info->methods[m].params[p].dir == DirNone;
    }
    EXPECT_EQ(withoutDirection, 3);
}

TEST(Metadata, ParameterTypes)
{
    const MethodInfo& attach = member(IID_IAttachment, MemberKind::Method, "AttachMemBuffer");
    EXPECT_EQ(attach.params[0].type, ParamType::Bytes);
    EXPECT_EQ(attach.params[0].dir, DirIn);
    EXPECT_EQ(attach.params[0].sizeParam, 1);
    EXPECT_EQ(attach.params[1].type, ParamType::UINT);

    const MethodInfo& get = member(IID_IAttachment, MemberKind::Method, "GetMemBuffer");
    EXPECT_EQ(get.params[0].type, ParamType::Bytes);
    EXPECT_EQ(get.params[0].dir, DirOut);
    EXPECT_EQ(get.params[0].sizeParam, 1);
    EXPECT_EQ(get.params[1].dir, DirOut);

    const MethodInfo& draw = member(IID_IBNDrawColumnHandler, MemberKind::Method, "OnDrawItem");
    EXPECT_EQ(draw.params[0].type, ParamType::Dispatch);
    EXPECT_EQ(*draw.params[0].iid, IID_ITask);
    EXPECT_EQ(draw.params[1].type, ParamType::Record);
    EXPECT_EQ(draw.params[1].recordSize, 16);
    EXPECT_EQ(draw.params[2].type, ParamType::UI4);

    const MethodInfo& connect = member(IID_IBNApplication, MemberKind::Method, "Connect");
    EXPECT_EQ(connect.params[0].type, ParamType::Unknown);
    EXPECT_EQ(*connect.params[0].iid, IID_IUnknown);
    EXPECT_EQ(connect.params[3].type, ParamType::Variant);

    const MethodInfo& priority = member(IID_ITask, MemberKind::PropGet, "Priority");
    EXPECT_EQ(priority.params[0].type, ParamType::Enum);
    EXPECT_EQ(priority.params[0].dir, DirOut | DirRetval);
    EXPECT_EQ(member(IID_ITask, MemberKind::PropGet, "Transparency").params[0].type, ParamType::INT);
    EXPECT_EQ(member(IID_ITask, MemberKind::PropGet, "StartDate").params[0].type, ParamType::Date);
    EXPECT_EQ(member(IID_ITask, MemberKind::Method, "SetFontConverted").params[7].type, ParamType::UI1);
    EXPECT_EQ(member(IID_IDocumentData, MemberKind::Method, "AddCommand").params[2].type, ParamType::Enum);
}

} // namespace
