// What an in-step adapter takes for an edit of MindManager's that never reached it: only values
// MindManager gave. A topic whose calls fail (MindManager went away amid a write) shows no edit.
#include "Addapters/mmcommon/SyncedValues.h"
#include "Addapters/mmcommon/HeadlessTask.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <string>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// A topic that gives its caption and fails every other call, as one of a MindManager that went away
// after the caption was read.
struct CaptionOnlyTopic {
    std::u16string text;
    HRESULT get_Text(BSTR* out)
    {
        *out = SysAllocStringLen(text.data(), UINT(text.size()));
        return S_OK;
    }
    HRESULT get_Notes(IMmNotes**) { return E_FAIL; }
    HRESULT get_Task(IMmTask**) { return E_FAIL; }
};

} // namespace

TEST(SyncedValues, OnlyWhatTheTopicGaveCountsAsDiffering)
{
    CComPtr<HeadlessDocumentData> host;
    const CComPtr<ITask> task = NewHeadlessTask(host, u"Topic");
    ASSERT_TRUE(task);
    ASSERT_EQ(task->put_Priority(pr3), S_OK);
    CComPtr<ITaskNote> note;
    ASSERT_EQ(task->get_Note(&note), S_OK);
    ASSERT_EQ(note->put_Notes(CComBSTR(u"{\\rtf1 note}")), S_OK);
    const SyncedValues held = SyncedValues::OfTask(task);

    CaptionOnlyTopic topic{u"Topic"};
    EXPECT_EQ(0u, SyncedValues::OfTopic(&topic).Differing(held)) << "no priority and no note read: none differs";
    topic.text = u"Renamed";
    EXPECT_EQ(unsigned(SyncedValues::Name), SyncedValues::OfTopic(&topic).Differing(held));
    EXPECT_EQ(unsigned(SyncedValues::Name), held.Differing(SyncedValues::OfTopic(&topic)));
}
