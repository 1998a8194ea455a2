// The MindManager 5 adapter beside the stand-in's object model (as version 5) in this process, around
// a headless host: the model with its application object, the adapter connected to the host.
#pragma once
#include "Addapters/mm6/Mm6StandIn.h"

namespace bn::test
{

// The ProgID of the adapter component and the host id passed to ConnectToHostApp.
inline constexpr const char16_t* kMm5ProgId = u"BNMMAdapter.BNMMx5Adapter.1";
inline constexpr const char16_t* kMm5Host = u"MindManager.Application.5";

// The fixture keeps an in-process version 5 model behind mmHost and an application object over it.
// It also holds the adapter's IHostAppSupport link and any extra adapters made by NewAdapter.
class Mm5StandInTest : public AdapterTest
{
  protected:
    Mm5StandInTest() { progId = kMm5ProgId; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMMAdapter");
    }
    void SetUp() override
    {
        AdapterTest::SetUp();
        // Creates a version 5 model whose host is this fixture's mmHost.
        model = mm::MmModel::create(5, &mmHost);
        ASSERT_EQ(S_OK, mm::createApplication(model, IID_IMm5Application, reinterpret_cast<void**>(&app)));
        ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
        ASSERT_EQ(S_OK, adapter.QueryInterface(&hostSupport));
    }
    void TearDown() override
    {
        // Extra adapters are disconnected first, from MindManager and then from the program,
        // before the main link goes.
        for (auto& [other, link] : others) {
            link->DisconnectFromHostApp();
            other->Disconnect();
        }
        others.clear();
        // The null check covers a SetUp that failed before QueryInterface.
        if (hostSupport) hostSupport->DisconnectFromHostApp();
        hostSupport = nullptr;
        documents = nullptr;
        app = nullptr;
        // The model is shared and can outlive this reference. Clearing its host first keeps it
        // from reaching mmHost, which is destroyed with the fixture.
        model->setHost(nullptr);
        model.reset();
        AdapterTest::TearDown();
    }

    // A new map whose central topic reads `text`.
    CComPtr<IMm5Document> AddMap(const char16_t* text)
    {
        CComPtr<IDispatch> added;
        EXPECT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
        CComPtr<IMm5Document> map = mmobj::As<IMm5Document>(added);
        Central(map)->put_Text(CComBSTR(text));
        return map;
    }
    CComPtr<IMm5Document> MapAt(LONG position)
    {
        CComPtr<IDispatch> item;
        documents->get_Item(position, &item);
        return mmobj::As<IMm5Document>(item);
    }
    LONG MapCount()
    {
        LONG count = 0;
        documents->get_Count(&count);
        return count;
    }
    // Connects in step (VARIANT_FALSE), while SendTo connects in send-to mode (VARIANT_TRUE), both
    // to the same application.
    HRESULT ConnectInStep() { return hostSupport->ConnectToHostApp(app, CComBSTR(kMm5Host), VARIANT_FALSE); }
    HRESULT SendTo() { return hostSupport->ConnectToHostApp(app, CComBSTR(kMm5Host), VARIANT_TRUE); }
    // A second adapter created now, so it reads the settings as they are at this point.
    CComPtr<IBNAdapter> NewAdapter()
    {
        CComPtr<IBNAdapter> other;
        // The pair is kept in `others`, so TearDown disconnects it. The result of Connect is not
        // checked.
        EXPECT_EQ(S_OK, other.CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER));
        other->Connect(host);
        CComPtr<IHostAppSupport> link;
        other.QueryInterface(&link);
        others.emplace_back(other, link);
        return other;
    }
    // Connects the given adapter in step to the same application as the main one.
    HRESULT ConnectInStep(IBNAdapter* other)
    {
        CComPtr<IHostAppSupport> link;
        other->QueryInterface(IID_IHostAppSupport, reinterpret_cast<void**>(&link));
        return link->ConnectToHostApp(app, CComBSTR(kMm5Host), VARIANT_FALSE);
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

    // Declared before `model`, so it is destroyed after it. TearDown still clears the model's host
    // explicitly.
    HiddenHost mmHost;
    std::shared_ptr<mm::MmModel> model;
    CComPtr<IMm5Application> app;
    CComPtr<IMmDocuments> documents;
    CComPtr<IHostAppSupport> hostSupport;
    // Adapters from NewAdapter, each with its host-app link, disconnected in TearDown.
    std::vector<std::pair<CComPtr<IBNAdapter>, CComPtr<IHostAppSupport>>> others;
};

} // namespace bn::test
