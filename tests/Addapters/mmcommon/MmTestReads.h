// Reads of the stand-in's topics and maps and of the program's tasks, for the tests of the
// MindManager adapters of either version: topics and maps may be given as pointers or CComPtr.
#pragma once
#include "Addapters/mmcommon/MmObjects.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/MapState.h"
#include "standins/mindmanager/MapTopic.h"
#include "standins/mindmanager/MmHost.h"
#include "support/Processes.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <vector>

namespace bn::test
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace mm = bn::standins::mm;

// The value `name` of the group "Brennic" on a topic read from a saved map; "<none>" when absent.
inline std::u16string Group(const mm::MapTopic& topic, std::u16string_view name)
{
    for (const auto& group : topic.attributes) {
        if (group.name != u"Brennic") continue;
        for (const auto& [key, value] : group.values)
            if (key == name) return value;
    }
    return u"<none>";
}

// Waits a while for the servers this test started to end by themselves.
inline bool ServersEnded()
{
    for (int i = 0; i < 100; ++i) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (childProcesses().empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class HiddenHost final : public mm::MmHost
{
  public:
    LONG mainWindowHandle() override { return 7; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    void quit() override {}
    void topicChanged(mm::MapState& map, const std::u16string& guid) override
    {
        if (onTopicChanged) onTopicChanged(map, guid);
    }
    bool visible = true;
    // Told after each change of a topic's own properties, with its map and GUID: a user of
    // MindManager acting at that moment.
    std::function<void(mm::MapState&, const std::u16string&)> onTopicChanged;
};

// Topic reads for either version's topics and maps, given as pointers or CComPtr.
template <class T> T* Raw(T* p)
{
    return p;
}
template <class T> T* Raw(const CComPtr<T>& p)
{
    return p.p;
}

template <class P> std::string TextOf(const P& topic)
{
    CComBSTR text;
    if (Raw(topic)) Raw(topic)->get_Text(&text);
    return text.toUtf8();
}
template <class P> std::string NotesRtfOf(const P& topic)
{
    CComPtr<IMmNotes> notes;
    CComBSTR rtf;
    if (Raw(topic) && SUCCEEDED(Raw(topic)->get_Notes(&notes)) && notes) notes->get_Rtf(&rtf);
    return rtf.toUtf8();
}

inline std::string NameOf(ITask* task)
{
    CComBSTR name;
    if (task) task->get_Name(&name);
    return name.toUtf8();
}

template <class P> auto Central(const P& map)
{
    return mmobj::CentralTopicOf(Raw(map));
}

template <class P> auto Sub(const P& parent, LONG position)
{
    using Topic = std::remove_pointer_t<decltype(Raw(parent))>;
    return mmobj::TopicAt<Topic>(mmobj::SubTopicsOf(Raw(parent)), position);
}

template <class P> LONG SubCount(const P& parent)
{
    return mmobj::CountOf(mmobj::SubTopicsOf(Raw(parent)));
}

template <class P> std::vector<std::string> SubTexts(const P& parent)
{
    std::vector<std::string> texts;
    for (LONG i = 1, n = SubCount(parent); i <= n; ++i)
        texts.push_back(TextOf(Sub(parent, i)));
    return texts;
}

template <class P> auto AddSub(const P& parent, const char16_t* text)
{
    CComPtr<std::remove_pointer_t<decltype(Raw(parent))>> topic;
    EXPECT_EQ(S_OK, Raw(parent)->AddSubTopic(CComBSTR(text), &topic));
    return topic;
}

template <class P> std::u16string GuidOf(const P& topic)
{
    return mmobj::TopicGuid(Raw(topic));
}

template <class P> std::string Attribute(const P& topic, const char16_t* name)
{
    return bn::com::utf16ToUtf8(mmobj::GetAttribute(Raw(topic), CComBSTR(u"Brennic"), name).value_or(u"<none>"));
}

inline LONG IdOf(ITask* task)
{
    LONG id = 0;
    task->get_ID(&id);
    return id;
}

// The task's caption ink, or "<text>" for a caption that is no ink.
inline std::string CaptionInkOf(ITask* task)
{
    VARIANT_BOOL tablet = VARIANT_FALSE;
    CComBSTR data;
    task->get_IsTabletTask(&tablet);
    task->get_TabletData(&data);
    return tablet == VARIANT_TRUE ? data.toUtf8() : "<text>";
}

inline CComPtr<ITask> Child(ITask* task, LONG index)
{
    CComPtr<ITaskList> list;
    CComPtr<ITask> child;
    if (task) task->get_Subtasks(&list);
    if (list) list->get_Tasks(index, &child);
    return child;
}

inline LONG ChildCount(ITask* task)
{
    CComPtr<ITaskList> list;
    LONG count = 0;
    task->get_Subtasks(&list);
    if (list) list->get_Count(&count);
    return count;
}

// The program's tree of the rich map of MapFixtures.h, opened through an adapter: the topics with
// their captions, notes, links, task data and attachments (none through MindManager 5's adapter,
// which carries none) as its Document.xml holds them.
inline void ExpectRichMapTasks(ITask* root, bool attachments = true)
{
    ASSERT_TRUE(root);
    EXPECT_EQ("Project", NameOf(root));
    ASSERT_EQ(2, ChildCount(root));
    EXPECT_EQ("Build", NameOf(Child(root, 1)));
    const CComPtr<ITask> plan = Child(root, 0);
    EXPECT_EQ("Plan & do", NameOf(plan));
    BNPriority priority{};
    plan->get_Priority(&priority);
    EXPECT_EQ(2, static_cast<int>(priority));
    LONG percent = 0;
    plan->get_PercentComplete(&percent);
    EXPECT_EQ(50, percent);
    CComBSTR resources, categories;
    plan->get_Resources(&resources);
    plan->get_Categories(&categories);
    EXPECT_EQ("Ann, Bob", resources.toUtf8());
    EXPECT_NE(std::string::npos, categories.toUtf8().find("ASAP")) << categories.toUtf8();
    EXPECT_NE(std::string::npos, categories.toUtf8().find("Home")) << categories.toUtf8();
    double days = 0;
    plan->get_Duration(&days);
    EXPECT_DOUBLE_EQ(2, days) << "16 hours in days";
    CComBSTR link, linkName, linkArgs;
    plan->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/plan?a=1&b=2", link.toUtf8());
    CComPtr<ITaskNote> note;
    plan->get_Note(&note);
    CComBSTR rtf;
    if (note) note->get_Notes(&rtf);
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("First line")) << rtf.toUtf8();
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("Second")) << rtf.toUtf8();
    if (!attachments) return;
    CComPtr<IAttachments> files;
    plan->get_Attachments(&files);
    LONG count = 0;
    if (files) files->Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IAttachment> file;
    files->Item(0, &file);
    CComBSTR fileName;
    file->get_FileName(&fileName);
    EXPECT_EQ("report.txt", fileName.toUtf8());
}

// The tasks of `versionDocument`'s map, whatever its schema version: the program gets the same.
inline void ExpectVersionMapTasks(ITask* root)
{
    ASSERT_TRUE(root);
    EXPECT_EQ("Trip", NameOf(root));
    ASSERT_EQ(2, ChildCount(root));
    EXPECT_EQ("Pack", NameOf(Child(root, 1)));
    const CComPtr<ITask> book = Child(root, 0);
    EXPECT_EQ("Book", NameOf(book));
    BNPriority priority{};
    book->get_Priority(&priority);
    EXPECT_EQ(1, static_cast<int>(priority));
    LONG percent = 0;
    book->get_PercentComplete(&percent);
    EXPECT_EQ(25, percent);
    CComBSTR resources;
    book->get_Resources(&resources);
    EXPECT_EQ("Ann", resources.toUtf8());
    DATE start = 0, end = 0;
    book->get_StartDate(&start);
    book->get_EndDate(&end);
    EXPECT_EQ(45418, static_cast<long>(start)) << "2024-05-06";
    EXPECT_EQ(45422, static_cast<long>(end)) << "2024-05-10";
    CComBSTR link, linkName, linkArgs;
    book->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/book", link.toUtf8());
    CComPtr<ITaskNote> note;
    book->get_Note(&note);
    CComBSTR rtf;
    if (note) note->get_Notes(&rtf);
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("Call first")) << rtf.toUtf8();
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("then pay")) << rtf.toUtf8();
}

inline std::vector<std::string> ChildNames(ITask* task)
{
    std::vector<std::string> names;
    for (LONG i = 0, n = ChildCount(task); i < n; ++i)
        names.push_back(NameOf(Child(task, i)));
    return names;
}

// The map's relationships as "from->to:label", by the texts of their ends; those kept as read (to a
// floating topic) aside.
inline std::vector<std::string> RelationshipsOf(const mm::MapState& map)
{
    std::vector<std::string> found;
    for (const mm::MapRelationship& r : map.doc.relationships) {
        if (!r.raw.empty()) continue;
        const auto text = [&](const std::u16string& guid) {
            const mm::MapTopic* topic = map.topic(guid);
            return topic ? bn::com::utf16ToUtf8(topic->text) : std::string("?");
        };
        const std::string label = r.labels.empty() ? "" : bn::com::utf16ToUtf8(r.labels.front()->text);
        found.push_back(text(r.topic1) + "->" + text(r.topic2) + ":" + label);
    }
    return found;
}

// A new visible map of `documents` whose central topic reads `text`.
template <class Document> CComPtr<Document> AddMapTo(IMmDocuments* documents, const char16_t* text)
{
    CComPtr<IDispatch> added;
    EXPECT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
    CComPtr<Document> map = mmobj::As<Document>(added);
    if (map) Central(map)->put_Text(CComBSTR(text));
    return map;
}

template <class Topic> void Relate(Topic* from, Topic* to, const char16_t* label)
{
    CComPtr<IMmRelationships> links;
    ASSERT_EQ(S_OK, from->get_Relationships(-1, &links));
    CComPtr<IMmRelationship> link;
    ASSERT_EQ(S_OK, links->Add(to, CComBSTR(label), &link));
}

} // namespace bn::test
