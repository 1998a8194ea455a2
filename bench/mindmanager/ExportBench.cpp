#include "ExportBench.h"

#include "Addapters/mm6/MindManagerAdapter.h"
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "typelib/MindManager.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// What the stand-in may still do for its window once the export returned is part of the export: the
// time runs on over this pause and one call after it, which it answers once it is idle again.
constexpr std::chrono::milliseconds kSettle{300};

void buildTasks(HeadlessDocumentData* host, int count)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    std::deque<CComPtr<ITaskList>> parents{roots};
    for (int made = 0; made < count;) {
        const CComPtr<ITaskList> list = parents.front();
        parents.pop_front();
        for (int i = 0; i < 10 && made < count; ++i, ++made) {
            CComPtr<ITask> task;
            check(list->Add(-1, CComBSTR(u"Topic " + bn::com::utf8ToUtf16(std::to_string(made))), &task),
                  "adding a topic");
            CComPtr<ITaskList> children;
            task->get_Subtasks(&children);
            parents.push_back(children);
        }
    }
}

// Topics of the map the export made (the last one open), central topic included.
LONG exportedTopics(IMm6Application* app)
{
    CComPtr<IMmDocuments> documents;
    LONG count = 0;
    CComPtr<IDispatch> item;
    CComPtr<IMm6Document> map;
    CComPtr<IMmTopicFinder> all;
    LONG topics = -1;
    if (SUCCEEDED(app->get_Documents(VARIANT_FALSE, &documents)) && SUCCEEDED(documents->get_Count(&count)) &&
        SUCCEEDED(documents->get_Item(count, &item)) &&
        SUCCEEDED(item->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&map))) &&
        SUCCEEDED(map->get_AllTopics(2, 0, &all)))
        all->get_Count(&topics);
    return topics;
}

// One export into a stand-in of its own, shown or not: the adapter is tied to it in step (nothing
// to import), the map is built in the program, then exported.
double exportOnce(int topics, bool visible)
{
    CComPtr<IMm6Application> app;
    check(CoCreateInstance(CLSID_Mm6Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm6Application,
                           reinterpret_cast<void**>(&app)),
          "starting the stand-in");
    if (visible) check(app->put_Visible(VARIANT_TRUE), "showing the stand-in");
    CComPtr<HeadlessDocumentData> host;
    check(bn::com::createObject(&host), "the host");
    CComPtr<MindManagerAdapter> adapter;
    check(bn::com::createObject(&adapter), "the adapter");
    adapter->Connect(host);
    check(adapter->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_FALSE), "connecting");
    buildTasks(host, topics);
    const double ms = bench::TimeMs([&] {
        check(adapter->FileExport(VARIANT_FALSE), "the export");
        std::this_thread::sleep_for(kSettle);
        VARIANT_BOOL shown = VARIANT_FALSE;
        app->get_Visible(&shown);
    });
    if (exportedTopics(app) != topics + 1) die("the export did not make every topic");
    adapter->DisconnectFromHostApp();
    adapter->Disconnect();
    app->Quit();
    return ms - std::chrono::duration<double, std::milli>(kSettle).count();
}

} // namespace

ExportFigures TimeExports(int topics, int runs)
{
    ExportFigures figures;
    const fs::path standIn = fs::read_symlink("/proc/self/exe").parent_path() / "bnmindmanager";
    if (!fs::exists(standIn)) {
        figures.skipped = "no bnmindmanager beside the benchmark";
        return figures;
    }
    bn::reg::Key key;
    if (key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" + bn::com::guidToString(CLSID_Mm6Application) +
                                          u"\\LocalServer32") != ERROR_SUCCESS ||
        key.setString(u"", bn::com::utf8ToUtf16(standIn.string())) != ERROR_SUCCESS)
        die("cannot register the stand-in");
    std::vector<double> hidden, visible;
    for (int run = 0; run < runs; ++run) {
        hidden.push_back(exportOnce(topics, false));
        visible.push_back(exportOnce(topics, true));
    }
    figures.hiddenMs = bench::Median(hidden);
    figures.visibleMs = bench::Median(visible);
    return figures;
}
