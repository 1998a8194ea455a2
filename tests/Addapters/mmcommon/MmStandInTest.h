// The MindManager adapter of one version beside the stand-in's object model of that version, in this
// process, around a headless host: the model with its application object, the adapter connected to
// the host, and small reads of topics and tasks. `Version` (Mm5Version, Mm6Version) names the
// version's interfaces, the adapter's component and its texts; the suites of shared cases
// (MmSyncSuite.h, ...) run on either, and each adapter's test program instantiates them for its own.
#pragma once
#include "Addapters/mmcommon/MmTestReads.h"
#include "Addapters/mmcommon/RealMaps.h"
#include "common/RegistrySwitch.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MmModel.h"
#include "support/AdapterFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace bn::test
{

template <class Version> class MmStandInTest : public AdapterTest
{
  protected:
    using Document = typename Version::Document;
    using Topic = typename Version::Topic;
    using Application = typename Version::Application;

    MmStandInTest() { progId = Version::progId; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent(Version::component);
    }
    void SetUp() override
    {
        AdapterTest::SetUp();
        model = mm::MmModel::create(Version::number, &mmHost);
        ASSERT_EQ(S_OK, mm::createApplication(model, BN_UUIDOF(Application), reinterpret_cast<void**>(&app)));
        ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
        ASSERT_EQ(S_OK, adapter.QueryInterface(&hostSupport));
    }
    void TearDown() override
    {
        for (auto& [other, link] : others) {
            link->DisconnectFromHostApp();
            other->Disconnect();
        }
        others.clear();
        if (hostSupport) hostSupport->DisconnectFromHostApp();
        hostSupport = nullptr;
        documents = nullptr;
        app = nullptr;
        model->setHost(nullptr);
        model.reset();
        AdapterTest::TearDown();
    }

    // The link to MindManager let go, every map closed and the program's tree emptied: the next
    // case of a loop starts from nothing.
    void StartAgain()
    {
        hostSupport->DisconnectFromHostApp();
        for (LONG m = MapCount(); m >= 1; --m)
            ASSERT_EQ(S_OK, MapAt(m)->Close());
        host->DeleteContents();
    }
    // A new map whose central topic reads `text`.
    CComPtr<Document> AddMap(const char16_t* text) { return AddMapTo<Document>(documents, text); }
    CComPtr<Document> MapAt(LONG position)
    {
        CComPtr<IDispatch> item;
        documents->get_Item(position, &item);
        return mmobj::As<Document>(item);
    }
    LONG MapCount()
    {
        LONG count = 0;
        documents->get_Count(&count);
        return count;
    }
    const mm::MapState& StateOf(Document* map)
    {
        CComBSTR guid;
        Central(map)->get_Guid(&guid);
        for (const auto& state : model->maps())
            if (state->topic(guid.view())) return *state;
        return *model->maps().front();
    }
    HRESULT ConnectInStep() { return hostSupport->ConnectToHostApp(app, CComBSTR(Version::hostId), VARIANT_FALSE); }
    HRESULT SendTo() { return hostSupport->ConnectToHostApp(app, CComBSTR(Version::hostId), VARIANT_TRUE); }
    // Send to with `topics` of `map` selected, in that order.
    HRESULT SendTo(Document* map, std::initializer_list<Topic*> topics)
    {
        CComPtr<IMmSelection> selection;
        if (const HRESULT hr = map->get_Selection(&selection); FAILED(hr)) return hr;
        selection->RemoveAll();
        for (Topic* topic : topics)
            selection->Add(topic);
        return SendTo();
    }
    // A second adapter created now, so it reads the settings as they are at this point.
    CComPtr<IBNAdapter> NewAdapter()
    {
        CComPtr<IBNAdapter> other;
        EXPECT_EQ(S_OK, other.CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER));
        other->Connect(host);
        CComPtr<IHostAppSupport> link;
        other.QueryInterface(&link);
        others.emplace_back(other, link);
        return other;
    }
    HRESULT ConnectInStep(IBNAdapter* other)
    {
        CComPtr<IHostAppSupport> link;
        other->QueryInterface(IID_IHostAppSupport, reinterpret_cast<void**>(&link));
        return link->ConnectToHostApp(app, CComBSTR(Version::hostId), VARIANT_FALSE);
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
    CComPtr<ITask> AddTask(LONG parent, const char16_t* name, LONG index = -1)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(parent, index, CComBSTR(name), &task));
        return task;
    }
    // The program's caption edit as the tree control reports it.
    HRESULT Rename(ITask* task, const char16_t* name)
    {
        task->put_Name(CComBSTR(name));
        task->AddModifyMask(BNUpdateCaption);
        return adapter->TaskUpdate(IdOf(task));
    }

    HiddenHost mmHost;
    std::shared_ptr<mm::MmModel> model;
    CComPtr<Application> app;
    CComPtr<IMmDocuments> documents;
    CComPtr<IHostAppSupport> hostSupport;
    std::vector<std::pair<CComPtr<IBNAdapter>, CComPtr<IHostAppSupport>>> others;
};

} // namespace bn::test
