// Reads shared by the tests of both MindManager adapters, and the MindManager 6 adapter beside the stand-in's object model in this process, around a headless
// host: the model with its application object, the adapter connected to the host, and small reads of
// topics and tasks.
#pragma once
#include "support/AdapterFixture.h"

#include "Addapters/mmcommon/MmObjects.h"
#include "common/RegistrySwitch.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MmHost.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MapFixtures.h"
#include "standins/mindmanager/MapTopic.h"
#include "support/Processes.h"
#include "typelib/MindManager.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>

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
    bool visible = true;
};

inline CComPtr<IMm6Topic> Topic(IDispatch* object)
{
    CComPtr<IMm6Topic> topic;
    if (object) object->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic));
    return topic;
}

inline CComPtr<IMm6Document> Document(IDispatch* object)
{
    CComPtr<IMm6Document> document;
    if (object) object->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&document));
    return document;
}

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
    Raw(topic)->get_Text(&text);
    return text.toUtf8();
}

inline std::string NameOf(ITask* task)
{
    CComBSTR name;
    task->get_Name(&name);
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

template <class P> auto AddSub(const P& parent, const char16_t* text)
{
    CComPtr<std::remove_pointer_t<decltype(Raw(parent))>> topic;
    EXPECT_EQ(S_OK, Raw(parent)->AddSubTopic(CComBSTR(text), &topic));
    return topic;
}

inline LONG IdOf(ITask* task)
{
    LONG id = 0;
    task->get_ID(&id);
    return id;
}

inline CComPtr<ITask> Child(ITask* task, LONG index)
{
    CComPtr<ITaskList> list;
    CComPtr<ITask> child;
    task->get_Subtasks(&list);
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

// Adapter tests that open maps in MindManager's own form through the stand-in program.
class MmFilesTest : public AdapterTest
{
  protected:
    // The same map as MindManager writes it at several schema versions reaches the program alike.
    void ExpectSchemaVersionsOpenAlike()
    {
        for (const int schema : mm::testing::kSchemaVersions) {
            SCOPED_TRACE("schema version " + std::to_string(schema));
            const std::string path = PathOf("v" + std::to_string(schema) + ".mmap");
            ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::versionArchive(schema)));
            ASSERT_EQ(S_OK, adapter->FileOpen(0, CComBSTR(path), nullptr)) << TakeErrorText();
            LONG roots = 0;
            Roots()->get_Count(&roots);
            ASSERT_EQ(1, roots);
            ExpectVersionMapTasks(Root(0));
            Clear();
        }
    }
};

class Mm6StandInTest : public AdapterTest
{
  protected:
    Mm6StandInTest() { progId = u"BNMM6Adapter.BNMMx6Adapter.1"; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMM6Adapter");
    }
    void SetUp() override
    {
        AdapterTest::SetUp();
        model = mm::MmModel::create(6, &mmHost);
        ASSERT_EQ(S_OK, mm::createApplication(model, IID_IMm6Application, reinterpret_cast<void**>(&app)));
        ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
        ASSERT_EQ(S_OK, adapter.QueryInterface(&hostSupport));
    }
    void TearDown() override
    {
        if (hostSupport) hostSupport->DisconnectFromHostApp();
        hostSupport = nullptr;
        documents = nullptr;
        app = nullptr;
        model->setHost(nullptr);
        model.reset();
        AdapterTest::TearDown();
    }

    // A new map whose central topic reads `text`.
    CComPtr<IMm6Document> AddMap(const char16_t* text)
    {
        CComPtr<IDispatch> added;
        EXPECT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
        CComPtr<IMm6Document> map = Document(added);
        Central(map)->put_Text(CComBSTR(text));
        return map;
    }
    LONG MapCount()
    {
        LONG count = 0;
        documents->get_Count(&count);
        return count;
    }
    HRESULT ConnectInStep()
    {
        return hostSupport->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_FALSE);
    }
    LONG RootCount()
    {
        LONG count = 0;
        Roots()->get_Count(&count);
        return count;
    }
    CComPtr<ITask> TaskOf(LONG id)
    {
        CComPtr<ITask> task;
        host->Tree()->GetTask(id, &task);
        return task;
    }

    HiddenHost mmHost;
    std::shared_ptr<mm::MmModel> model;
    CComPtr<IMm6Application> app;
    CComPtr<IMmDocuments> documents;
    CComPtr<IHostAppSupport> hostSupport;
};

} // namespace bn::test
