// bench_mmsync [SERVER] (and bench_mmsync5, the same for version 5, built from this source with
// BN_MM_VERSION 5): the MindManager 6 (or 5) adapter against a MindManager stand-in in its own process
// (SERVER, by default bnmindmanager beside this program or else the object model's test server
// mm_model_test_server in the build's tests folder). For maps of 300, 3,000 and 30,000 topics it
// times the import when the program connects in step and a refresh towards MindManager, each against
// the goal of at most 100 bare cross-process calls per topic (the floor, measured in the same run),
// how the cost per topic grows from 3,000 to 30,000 topics (goal: at most 1.5 times), and one caption
// edit of a leaf topic (TaskUpdate) at 30,000 against 300 topics (goal: at most twice). The figures go
// to the standard error: the adapter's diagnostic log also writes to the standard output.
#if BN_MM_VERSION == 5
#include "Addapters/mm5/MindManagerAdapter.h"
#else
#include "Addapters/mm6/MindManagerAdapter.h"
#endif
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "typelib/MindManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr bool kVersion5 = BN_MM_VERSION == 5;
using IMmApp = std::conditional_t<kVersion5, IMm5Application, IMm6Application>;
using IMmMap = std::conditional_t<kVersion5, IMm5Document, IMm6Document>;
using IMmTopic = std::conditional_t<kVersion5, IMm5Topic, IMm6Topic>;
const CLSID& kAppClass = kVersion5 ? CLSID_Mm5Application : CLSID_Mm6Application;
const char16_t* const kHostId = kVersion5 ? u"MindManager.Application.5" : u"MindManager.Application.6";

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bench_mmsync: %s\n", what.c_str());
    std::exit(1);
}

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) die(std::string(what) + " failed");
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

fs::path serverPath(int argc, char** argv)
{
    if (argc > 1) return argv[1];
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    for (const fs::path& p : {bin / "bnmindmanager", bin.parent_path() / "tests" / "mm_model_test_server"})
        if (fs::exists(p)) return p;
    die("no MindManager stand-in found; name it on the command line");
}

CComPtr<IMmApp> startMindManager()
{
    CComPtr<IMmApp> app;
    check(CoCreateInstance(kAppClass, nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(IMmApp),
                           reinterpret_cast<void**>(&app)),
          "starting the stand-in");
    return app;
}

// A map of `count` topics below the central topic, ten to a parent, breadth first.
CComPtr<IMmMap> buildMap(IMmApp* app, int count)
{
    CComPtr<IMmDocuments> documents;
    check(app->get_Documents(VARIANT_FALSE, &documents), "Documents");
    CComPtr<IDispatch> added;
    check(documents->Add(VARIANT_TRUE, &added), "adding a map");
    CComPtr<IMmMap> map;
    check(added->QueryInterface(BN_UUIDOF(IMmMap), reinterpret_cast<void**>(&map)), "the map");
    CComPtr<IMmTopic> central;
    check(map->get_CentralTopic(&central), "the central topic");
    std::vector<CComPtr<IMmTopic>> parents{central};
    for (int made = 0, next = 0; made < count; ++next) {
        for (int i = 0; i < 10 && made < count; ++i, ++made) {
            CComPtr<IMmTopic> topic;
            check(parents[size_t(next)]->AddSubTopic(CComBSTR(u"Topic " + bn::com::utf8ToUtf16(std::to_string(made))),
                                                     &topic),
                  "adding a topic");
            parents.push_back(topic);
        }
    }
    return map;
}

// Milliseconds of one bare cross-process call, the fastest of several rounds.
double bareCallMs(IMmApp* app)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) {
            VARIANT_BOOL visible = VARIANT_FALSE;
            app->get_Visible(&visible);
        }
        best = std::min(best, msSince(start) / 2000);
    }
    return best;
}

struct Figures {
    int topics = 0;
    double importMs = 0, refreshMs = 0, updateMs = 0;
};

Figures run(int topics)
{
    CComPtr<IMmApp> app = startMindManager();
    buildMap(app, topics);
    CComPtr<HeadlessDocumentData> host;
    check(bn::com::createObject(&host), "the host");
    CComPtr<MindManagerAdapter> adapter;
    check(bn::com::createObject(&adapter), "the adapter");
    adapter->Connect(host);
    Figures f;
    f.topics = topics;
    auto start = std::chrono::steady_clock::now();
    check(adapter->ConnectToHostApp(app, CComBSTR(kHostId), VARIANT_FALSE), "the import");
    f.importMs = msSince(start);
    LONG count = 0;
    host->Tree()->get_CountTasks(&count);
    if (count != topics + 1) die("the import made " + std::to_string(count) + " tasks");

    // The last topic made is a leaf: the caption edit of one topic.
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    CComPtr<ITask> leaf;
    for (CComPtr<ITask> task =
             [&] {
                 CComPtr<ITask> t;
                 roots->get_Tasks(0, &t);
                 return t;
             }();
         task;) {
        leaf = task;
        CComPtr<ITaskList> subtasks;
        LONG n = 0;
        task->get_Subtasks(&subtasks);
        subtasks->get_Count(&n);
        task = nullptr;
        if (n > 0) subtasks->get_Tasks(n - 1, &task);
    }
    LONG leafId = 0;
    leaf->get_ID(&leafId);
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        leaf->put_Name(CComBSTR(u"Edited " + bn::com::utf8ToUtf16(std::to_string(i))));
        leaf->put_ModifyMask(BNUpdateCaption); // read by the version 6 adapter only
        start = std::chrono::steady_clock::now();
        check(adapter->TaskUpdate(leafId), "TaskUpdate");
        best = std::min(best, msSince(start));
    }
    f.updateMs = best;

    start = std::chrono::steady_clock::now();
    check(adapter->Refresh(VARIANT_TRUE), "the refresh");
    f.refreshMs = msSince(start);
    adapter->DisconnectFromHostApp();
    adapter->Disconnect();
    app->Quit();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path server = serverPath(argc, argv);
    std::string dir = (fs::temp_directory_path() / "bench_mmsync-XXXXXX").string();
    if (!mkdtemp(dir.data())) die("cannot create a temporary folder");
    setenv("BN_REGISTRY_DIR", (fs::path(dir) / "registry").c_str(), 1);
    setenv("BN_MACHINE_REGISTRY_DIR", (fs::path(dir) / "machine").c_str(), 1);
    CoInitialize(nullptr);
    {
        bn::reg::Key key;
        if (key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" + bn::com::guidToString(kAppClass) +
                                              u"\\LocalServer32") != ERROR_SUCCESS ||
            key.setString(u"", bn::com::utf8ToUtf16(server.string())) != ERROR_SUCCESS)
            die("cannot register the stand-in");
    }
    double floorMs = 0;
    {
        CComPtr<IMmApp> app = startMindManager();
        floorMs = bareCallMs(app);
        app->Quit();
    }
    std::fprintf(stderr,
                 "stand-in: %s\nfloor: one bare cross-process call %.4f ms, goal per topic %.3f ms (100 calls)\n",
                 server.c_str(), floorMs, floorMs * 100);
    std::vector<Figures> all;
    for (int topics : {300, 3000, 30000}) {
        const Figures f = run(topics);
        all.push_back(f);
        std::fprintf(stderr,
                     "%6d topics: import %9.1f ms (%.3f ms/topic, %.2f of goal), refresh %9.1f ms (%.3f ms/topic, "
                     "%.2f of goal), caption edit %.3f ms\n",
                     f.topics, f.importMs, f.importMs / topics, f.importMs / topics / (floorMs * 100), f.refreshMs,
                     f.refreshMs / topics, f.refreshMs / topics / (floorMs * 100), f.updateMs);
        std::fflush(stderr);
    }
    const Figures &small = all[0], &mid = all[1], &large = all[2];
    std::fprintf(stderr, "growth 3,000 -> 30,000 per topic: import %.2f, refresh %.2f (goal at most 1.5)\n",
                 (large.importMs / large.topics) / (mid.importMs / mid.topics),
                 (large.refreshMs / large.topics) / (mid.refreshMs / mid.topics));
    std::fprintf(stderr, "caption edit 300 -> 30,000: %.2f (goal at most 2)\n", large.updateMs / small.updateMs);
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
