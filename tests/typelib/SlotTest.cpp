// Every member of every Brennic interface sits in the vtable slot the contract gives it, and the
// generated description agrees.
//
// How a slot is probed: under the Itanium C++ ABI (g++ and clang on Linux), a pointer to a virtual
// member function holds 1 + the byte offset of the member's vtable entry. That is the slot every
// caller and every implementation compiled against the header uses, read without calling anything;
// calling through a forged vtable would measure the same number at the price of undefined behaviour.
#include "typelib/Brennic.h"
#include "platform/com/Metadata.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

template <class M> size_t slotOf(M member)
{
    static_assert(sizeof(M) == 2 * sizeof(void*), "an Itanium pointer to member function");
    struct {
        uintptr_t ptr;
        ptrdiff_t adj;
    } rep;
    std::memcpy(&rep, &member, sizeof rep);
    EXPECT_EQ(rep.ptr & 1, 1u) << "not a virtual member";
    EXPECT_EQ(rep.adj, 0) << "an interface has one base";
    return (rep.ptr - 1) / sizeof(void*);
}

// "&T::get_ID, &T::put_Index" -> {"get_ID", "put_Index"}
std::vector<std::string> memberNames(const char* list)
{
    std::vector<std::string> names;
    std::string text = list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        const size_t colons = item.rfind("::");
        if (colons != std::string::npos) item.erase(0, colons + 2);
        item.erase(0, item.find_first_not_of(" \n"));
        names.push_back(item);
        start = end + 1;
    }
    return names;
}

std::string cppName(const bn::com::MethodInfo& m)
{
    switch (m.kind) {
    case bn::com::MemberKind::PropGet: return std::string("get_") + m.name;
    case bn::com::MemberKind::PropPut: return std::string("put_") + m.name;
    case bn::com::MemberKind::PropPutRef: return std::string("putref_") + m.name;
    default: return m.name;
    }
}

// The members, in the order listed, take consecutive slots from `first`.
template <class... M> std::vector<std::string> checkOrder(size_t first, const char* list, M... members)
{
    const std::vector<size_t> slots = {slotOf(members)...};
    const std::vector<std::string> names = memberNames(list);
    EXPECT_EQ(names.size(), slots.size());
    for (size_t i = 0; i < slots.size() && i < names.size(); ++i)
        EXPECT_EQ(slots[i], first + i) << names[i];
    return names;
}

template <class Itf, class... M> void checkSlots(const char* itfName, size_t first, const char* list, M... members)
{
    SCOPED_TRACE(itfName);
    const std::vector<std::string> names = checkOrder(first, list, members...);
    const std::vector<size_t> slots = {slotOf(members)...};

    const bn::com::InterfaceInfo* info = bn::com::findInterfaceInfo(BN_UUIDOF(Itf));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, itfName);
    EXPECT_TRUE(info->dual);
    EXPECT_EQ(info->firstSlot, first);
    ASSERT_EQ(info->methodCount, slots.size()) << "the table above lists every member";
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(info->methods[i].slot, first + i);
        EXPECT_EQ(cppName(info->methods[i]), names[i]);
    }
}

#define SLOTS(Itf, first, ...)                                      \
    {                                                               \
        using T = Itf;                                              \
        checkSlots<Itf>(#Itf, first, #__VA_ARGS__, __VA_ARGS__);    \
    }

TEST(Slots, BaseInterfacesComeFirst)
{
    using T = IBNEvents;
    checkOrder(0, "QueryInterface, AddRef, Release, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke, OnTaskNew",
               &T::QueryInterface, &T::AddRef, &T::Release, &T::GetTypeInfoCount, &T::GetTypeInfo,
               &T::GetIDsOfNames, &T::Invoke, &T::OnTaskNew);
}

TEST(Slots, EveryInterfaceMatchesTheContract)
{
    SLOTS(IBNEvents, 7, &T::OnTaskNew, &T::OnTaskDelete, &T::OnTaskUpdate, &T::OnTaskMove, &T::OnFileOpen,
          &T::OnFileClose, &T::OnBeginTaskEdit);
    SLOTS(IBNCommand, 7, &T::OnCommand, &T::OnUpdateCommand);
    SLOTS(IBNAddOn, 7, &T::OnConnect, &T::OnDisconnect);
    SLOTS(IDocumentData, 7, &T::get_TaskTree, &T::InvalidateSelectedTask, &T::get_Properties, &T::DeleteContents,
          &T::ExpandTask, &T::AddCommand, &T::AddStatusPane, &T::AddEventHandler, &T::RemoveEventHandler,
          &T::AddTreeColumn, &T::RemoveTreeColumn, &T::ShowTask, &T::FileOpen, &T::ProgressNextTask,
          &T::ShowProgress, &T::HideProgress, &T::SetOnlyOneRoot, &T::EnableRedraw, &T::DisableRedraw,
          &T::ReleaseUndo, &T::TranslateString, &T::TranslateChildControls);
    SLOTS(ITaskTree, 7, &T::get_RootTasks, &T::get_CountTasks, &T::get_SelectedItem, &T::GetTask, &T::AddTask,
          &T::DeleteTask, &T::MoveTask, &T::DeleteAllTasks, &T::TaskIDExists, &T::Reset, &T::AddTaskWithID,
          &T::SilentAddTaskWithID);
    SLOTS(ITaskList, 7, &T::get_Count, &T::get_Tasks, &T::Add, &T::AddWithID, &T::SilentAddWithID);
    SLOTS(ITask, 7, &T::get_ID, &T::get_Index, &T::put_Index, &T::get_ParentTask, &T::get_ParentTasks,
          &T::get_HasSubtasks, &T::get_Subtasks, &T::get_TaskTree, &T::get_Name, &T::put_Name, &T::get_Priority,
          &T::put_Priority, &T::get_StartDate, &T::put_StartDate, &T::get_EndDate, &T::put_EndDate,
          &T::get_Duration, &T::put_Duration, &T::get_DurationUnit, &T::put_DurationUnit, &T::get_PercentComplete,
          &T::put_PercentComplete, &T::get_Resources, &T::put_Resources, &T::get_Categories, &T::put_Categories,
          &T::get_IsTabletTask, &T::put_IsTabletTask, &T::get_TabletData, &T::put_TabletData, &T::get_PenWidth,
          &T::put_PenWidth, &T::get_IsTaskSelected, &T::get_Attributes, &T::get_Note, &T::GetLockInfo,
          &T::SetLockInfo, &T::SaveChanges, &T::GetHyperlink, &T::SetHyperlink, &T::SetDefaultColors,
          &T::get_TabletBitmapHandle, &T::get_StretchedTabletBitmapHandle, &T::get_StrikeOut, &T::put_StrikeOut,
          &T::SetFont, &T::SetFontConverted, &T::GetFont, &T::GetFontConverted, &T::RefreshTask,
          &T::get_ModifyMask, &T::put_ModifyMask, &T::AddModifyMask, &T::get_Attachments, &T::get_MMAttachments,
          &T::get_Transparency, &T::put_Transparency, &T::get_BackColorWithAlpha, &T::get_FillColor,
          &T::put_FillColor, &T::get_IsExpanded, &T::put_IsExpanded, &T::get_IsNotesModified,
          &T::put_IsNotesModified);
    SLOTS(ITaskAttributes, 7, &T::ErraseAllAttributes, &T::GetAttribute, &T::SetAttribute, &T::GetFirstAttribute,
          &T::GetNextAttribute);
    SLOTS(ITaskNote, 7, &T::get_NotesRtfColor, &T::put_NotesRtfColor, &T::get_TabletDataNotes,
          &T::put_TabletDataNotes, &T::get_Notes, &T::get_PlainNotes, &T::put_Notes, &T::get_TabletNotesBitmapHandle,
          &T::get_StretchedTabletNotesBitmapHandle, &T::get_TabletNotesBitmapDC, &T::GetTabletInfoNotes,
          &T::SetTabletInfoNotes, &T::SetDefaultColorsNotes, &T::GetVectorGraphicsData, &T::SetVectorGraphicsData,
          &T::get_FillColor, &T::put_FillColor);
    SLOTS(IAttachments, 7, &T::Item, &T::Count, &T::Add, &T::Remove);
    SLOTS(IAttachment, 7, &T::get_FileName, &T::put_FileName, &T::get_TimeModified, &T::put_TimeModified,
          &T::FileSize, &T::Open, &T::Reload, &T::AttachMemBuffer, &T::GetMemBuffer, &T::SaveAs);
    SLOTS(IMMAttachments, 7, &T::Count, &T::Remove, &T::RemoveAll, &T::Add, &T::GetProperties, &T::SetProperties,
          &T::GetFileLocation, &T::SetFileLocation);
    SLOTS(IDocumentProperties, 7, &T::get_Name, &T::put_Name, &T::get_Description, &T::put_Description,
          &T::get_Subject, &T::put_Subject, &T::get_Author, &T::put_Author, &T::get_Manager, &T::put_Manager,
          &T::get_Company, &T::put_Company, &T::get_Category, &T::put_Category, &T::get_Keywords,
          &T::put_Keywords, &T::get_SyncMode);
    SLOTS(IBNStatus, 7, &T::OnUpdateCommand);
    SLOTS(IBNDrawColumnHandler, 7, &T::OnDrawItem, &T::OnClickItem, &T::OnDblClickItem);
    SLOTS(IBNApplication, 7, &T::Connect, &T::Open, &T::Disconnect, &T::Quit, &T::ShowWindow);
    SLOTS(IAdapterDocTypes, 7, &T::get_Count, &T::get_DocTypeNames, &T::get_FilterNames, &T::get_Extensions);
    SLOTS(IBNAdapter, 7, &T::get_DocIsOpened, &T::get_IsModified, &T::get_FileName, &T::SyncEvents,
          &T::SyncTabletTopicNotes, &T::Connect, &T::Disconnect, &T::GetName, &T::GetDescription, &T::GetDocTypes,
          &T::get_FileIsNew, &T::FileNew, &T::FileOpen, &T::FileSave, &T::FileSaveAs, &T::SaveTemplate,
          &T::FileClose, &T::FileExport, &T::TaskNew, &T::TaskDelete, &T::TaskMove, &T::TaskUpdate,
          &T::DocumentViewUpdate, &T::Refresh, &T::HaveUndo, &T::Undo);
    SLOTS(IExternalDocEvents, 7, &T::ExternalDocClosed, &T::ExternalDocSaved);
    SLOTS(IHostAppSupport, 7, &T::SupportsHostApp, &T::ConnectToHostApp, &T::DisconnectFromHostApp);
    SLOTS(IMMAttachmentEvents, 7, &T::OnAddAttachment, &T::OnRemoveAttachment, &T::OnSaveAttachment,
          &T::OnOpenAttachment, &T::OnRenameAttachment, &T::OnBeforSaveDocument);
}

} // namespace
