#include "ExportBench.h"

#include "Addapters/mm6/MindManagerAdapter.h"
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Guid.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"
#include "typelib/MindManager.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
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

// Milliseconds of processor time a process has used so far (user and system), -1 when unknown.
double cpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')'); // the command may hold blanks
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return double(user + system) * 1000 / double(sysconf(_SC_CLK_TCK));
}

struct Run {
    double ms = 0, cpu = 0;
};

// One export into a stand-in of its own, shown or not: the adapter is tied to it in step (nothing
// to import), the map is built in the program, then exported.
Run exportOnce(int topics, bool visible)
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
    const pid_t server = bn::com::rpc::serverProcessId(app);
    const double cpuBefore = cpuMs(server);
    const double ms = bench::TimeMs([&] {
        check(adapter->FileExport(VARIANT_FALSE), "the export");
        std::this_thread::sleep_for(kSettle);
        VARIANT_BOOL shown = VARIANT_FALSE;
        app->get_Visible(&shown);
    });
    const double cpu = cpuMs(server) - cpuBefore;
    if (exportedTopics(app) != topics + 1) die("the export did not make every topic");
    adapter->DisconnectFromHostApp();
    adapter->Disconnect();
    app->Quit();
    return {ms - std::chrono::duration<double, std::milli>(kSettle).count(), cpu};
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
    std::vector<double> hiddenCpu, visibleCpu, ratios;
    for (int run = 0; run < runs; ++run) {
        const Run hidden = exportOnce(topics, false), visible = exportOnce(topics, true);
        figures.hidden.push_back(hidden.ms);
        figures.visible.push_back(visible.ms);
        ratios.push_back(visible.ms / hidden.ms);
        hiddenCpu.push_back(hidden.cpu);
        visibleCpu.push_back(visible.cpu);
    }
    figures.hiddenMs = bench::Median(figures.hidden);
    figures.visibleMs = bench::Median(figures.visible);
    figures.ratio = bench::Median(ratios);
    figures.hiddenCpuMs = bench::Median(hiddenCpu);
    figures.visibleCpuMs = bench::Median(visibleCpu);
    return figures;
}
