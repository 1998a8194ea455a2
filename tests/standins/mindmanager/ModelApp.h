// The application of one version for the model's tests, in this process or from a local server
// of the model alone, with a recording sink advised to an event source for every flag.
#pragma once
#include "FakeMmHost.h"
#include "RecordingSink.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MmVersion.h"
#include "support/Processes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bn::standins::mm::testing {

using bn::com::CComBSTR;
using bn::com::CComPtr;
using Events = std::vector<std::string>;

// The test server beside this program serves both classes (registered once per process).
inline void registerModelServer()
{
    // The lambda runs only once per process because it initialises a function-local static, so the
    // keys are written once however many App objects are made. The process becomes a subreaper
    // before any server is started.
    static bool done = [] {
        bn::test::becomeSubreaper();
        // The server is found beside the running executable through /proc/self/exe, so the path
        // does not depend on the working directory.
        const auto server = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "mm_model_test_server";
        // Both class ids get a LocalServer32 key under HKEY_CURRENT_USER, and the default value
        // (empty name) of each holds the same server path, so either version is served by one
        // program.
        for (const CLSID& clsid : {CLSID_Mm6Application, CLSID_Mm5Application}) {
            bn::reg::Key key;
            EXPECT_EQ(key.create(HKEY_CURRENT_USER,
                                 u"Software\\Classes\\CLSID\\" + bn::com::guidToString(clsid) + u"\\LocalServer32"),
                      ERROR_SUCCESS);
            EXPECT_EQ(key.setString(u"", bn::com::utf8ToUtf16(server.string())), ERROR_SUCCESS);
        }
        return true;
    }();
    (void)done;
}

enum class Where { InProcess, OtherProcess };

template <int N> struct App {
    using V = MmVersion<N>;
    // A model is made only for Where::InProcess. For OtherProcess, `model` stays null, so code
    // that reaches into `a.model`, such as moveEvents with byInsert false, may only run in
    // process.
    explicit App(Where where = Where::InProcess) : model(where == Where::InProcess ? MmModel::create(N, &host) : nullptr)
    {
        if (model) {
            EXPECT_EQ(createApplication(model, BN_UUIDOF(typename V::Application), reinterpret_cast<void**>(&app)),
                      S_OK);
        } else {
            registerModelServer();
            // CLSCTX_LOCAL_SERVER makes COM start the server registered above. N of 5 picks the
            // version-five class, and any other N picks version six.
            EXPECT_EQ(CoCreateInstance(N == 5 ? CLSID_Mm5Application : CLSID_Mm6Application, nullptr,
                                       CLSCTX_LOCAL_SERVER, BN_UUIDOF(typename V::Application),
                                       reinterpret_cast<void**>(&app)),
                      S_OK);
        }
        // The sink always lives in this process, so in the OtherProcess case every event crosses
        // the process boundary to reach it.
        EXPECT_EQ(bn::com::createObject(&sink), S_OK);
        CComPtr<IMmEventManager> manager;
        EXPECT_EQ(app->get_EventManager(&manager), S_OK);
        // The bits of the mask take in every flag the tests expect: 1, 2, 4, 8, 16, 32, 64, 128,
        // 256, 32768 and 65536.
        EXPECT_EQ(manager->CreateEventSource(0x1E007 | 0x1F8, -1, -1, 0, &source), S_OK);
        CComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        EXPECT_EQ(container->FindConnectionPoint(N == 5 ? IID_DMm5Events : IID_DMm6Events, &point), S_OK);
        EXPECT_EQ(point->Advise(static_cast<DMm6Events*>(sink.p), &cookie), S_OK);
    }
    ~App()
    {
        // `point` is set only after FindConnectionPoint succeeds, and `cookie` is the value Advise
        // returned for it.
        if (point) point->Unadvise(cookie);
        // `model` is a shared pointer and may outlive this App if other owners remain. It is told
        // to drop its pointer to `host`, which is destroyed with the App.
        if (model) model->setHost(nullptr);
    }
    // The flags and phases heard since the last call, without the texts.
    Events heard()
    {
        Events out;
        // Each event is cut at its second '/'. For example, "1/2/child" becomes "1/2". With one
        // '/', as in "8/2", the second find gives npos and the whole string is kept.
        for (const auto& e : sink->events) out.push_back(e.substr(0, e.find('/', e.find('/') + 1)));
        // Clearing the list makes each call report only the events heard since the previous call.
        sink->events.clear();
        return out;
    }
    CComPtr<typename V::Document> addDocument()
    {
        CComPtr<IMmDocuments> docs;
        EXPECT_EQ(app->get_Documents(VARIANT_FALSE, &docs), S_OK);
        CComPtr<IDispatch> d;
        EXPECT_EQ(docs->Add(VARIANT_TRUE, &d), S_OK);
        CComPtr<typename V::Document> doc;
        EXPECT_EQ(d->QueryInterface(BN_UUIDOF(typename V::Document), reinterpret_cast<void**>(&doc)), S_OK);
        return doc;
    }
    // The map at `path`, opened through Documents.Open.
    CComPtr<typename V::Document> open(const std::string& path)
    {
        CComPtr<IMmDocuments> docs;
        EXPECT_EQ(app->get_Documents(VARIANT_FALSE, &docs), S_OK);
        CComPtr<IDispatch> d;
        EXPECT_EQ(docs->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &d), S_OK);
        CComPtr<typename V::Document> doc;
        // The QueryInterface call is made only when Open returned an object. A failed open yields
        // a null document, and the EXPECT above records the failure.
        if (d) d->QueryInterface(BN_UUIDOF(typename V::Document), reinterpret_cast<void**>(&doc));
        return doc;
    }
    CComPtr<typename V::Topic> central(typename V::Document* doc)
    {
        CComPtr<typename V::Topic> t;
        EXPECT_EQ(doc->get_CentralTopic(&t), S_OK);
        return t;
    }
    static std::u16string guid(typename V::Topic* t)
    {
        CComBSTR g;
        EXPECT_EQ(t->get_Guid(&g), S_OK);
        // The text is copied into an owned string before `g` goes out of scope.
        return std::u16string(g.view());
    }

    FakeMmHost host;
    std::shared_ptr<MmModel> model;
    CComPtr<typename V::Application> app;
    CComPtr<CRecordingSink> sink;
    CComPtr<IMmEventSource> source;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
};

} // namespace bn::standins::mm::testing
