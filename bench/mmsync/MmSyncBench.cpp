// bench_mmsync [--runs N] [--server PATH] [TOPICS...] (and bench_mmsync5, the same for version 5,
// built from this source with BN_MM_VERSION 5): the MindManager 6 (or 5) adapter in step with a
// MindManager stand-in in its own process (PATH, by default bnmindmanager beside this program or else
// the object model's test server mm_model_test_server in the build's tests folder).
//
// For each size (1,000 and 10,000 topics unless sizes are given; 30,000 takes long while a topic
// costs a hundred round trips) a map of captions only, ten subtopics a parent, is made in the stand-in
// and saved as .mmap. Then, RUNS times in turn (5 by default, at least 5):
//   the floor: the stand-in opens the map from its .mmap file, and the program builds the same tree
//     through its topic model, one ITaskList::Add a topic;
//   on a fresh copy of the map MindManager made (none of the adapter's values on its topics yet):
//   Connect's import (ConnectToHostApp), the first refresh towards MindManager after it (Refresh(TRUE),
//     which gives every topic the adapter's group), one caption edit each way (TaskUpdate of a leaf; a leaf's
//     Text set in the stand-in, which the adapter takes in through its event), a refresh from
//     MindManager (Refresh(FALSE)) and towards it again (Refresh(TRUE)), and Send to (ConnectToHostApp
//     with the central topic selected); and, printed without a goal, a refresh towards MindManager
//     after every caption was changed while the program's events were off, where every topic differs.
// The program's event loop is in place (it sends what the adapter let go of after a step) and has a
// turn at the end of each step, within its time. Every figure is the median of the runs; the
// whole-map steps are printed as a ratio to the floor's median. Goals: at 10,000 topics and above
// the import, the refreshes and Send to within 10 times the
// floor; a caption edit each way at the largest size at most twice its cost at the smallest; the
// adapter's diagnostic log at most 5 % of each of those steps (its records counted during the step,
// each timed in the same run as those steps write them, in batches). Whatever the log writes beside
// its file is kept off the terminal while a step runs.
#if BN_MM_VERSION == 5
#include "Addapters/mm5/MindManagerAdapter.h"
#else
#include "Addapters/mm6/MindManagerAdapter.h"
#endif
#include "Addapters/mmcommon/WriteLog.h"
#include "BenchFolder.h"
#include "BenchMedian.h"
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Guid.h"
#include "platform/com/rpc/Traffic.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/registry/Key.h"
#include "typelib/MindManager.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <unistd.h>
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
constexpr int kFanOut = 10;
constexpr int kEdits = 21;        // caption edits each way a run
constexpr double kWholeMapGoal = 10; // times the floor, from kGoalSize topics on
constexpr int kGoalSize = 10000;
constexpr double kLogGoal = 0.05; // of a whole-map step

int g_errors = 2; // standard error, also while a step's output is captured

[[noreturn]] void die(const std::string& what)
{
    const std::string line = "bench_mmsync: " + what + "\n";
    if (::write(g_errors, line.data(), line.size()) < 0) std::exit(2);
    std::exit(1);
}

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) die(std::string(what) + " failed");
}

std::u16string number(int n) { return bn::com::utf8ToUtf16(std::to_string(n)); }

fs::path serverPath(const std::string& given)
{
    if (!given.empty()) return given;
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    for (const fs::path& p : {bin / "bnmindmanager", bin.parent_path() / "tests" / "mm_model_test_server"})
        if (fs::exists(p)) return p;
    die("no MindManager stand-in found; name it with --server");
}

template <class T>
CComPtr<T> as(IUnknown* unknown)
{
    CComPtr<T> out;
    if (unknown) unknown->QueryInterface(BN_UUIDOF(T), reinterpret_cast<void**>(&out));
    return out;
}

CComPtr<IMmApp> startMindManager()
{
    CComPtr<IMmApp> app;
    check(CoCreateInstance(kAppClass, nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(IMmApp),
                           reinterpret_cast<void**>(&app)),
          "starting the stand-in");
    return app;
}

CComPtr<IMmDocuments> documentsOf(IMmApp* app)
{
    CComPtr<IMmDocuments> documents;
    check(app->get_Documents(VARIANT_FALSE, &documents), "Documents");
    return documents;
}

// The map the runs work on: the only one open between the steps.
CComPtr<IMmMap> workingMap(IMmApp* app)
{
    CComPtr<IDispatch> item;
    check(documentsOf(app)->get_Item(1, &item), "the open map");
    CComPtr<IMmMap> map = as<IMmMap>(item);
    if (!map) die("the open map is no map");
    return map;
}

CComPtr<IMmTopic> centralOf(IMmMap* map)
{
    CComPtr<IMmTopic> central;
    check(map->get_CentralTopic(&central), "the central topic");
    return central;
}

// The last topic of the last subtopic ..., a leaf at the bottom of the map.
CComPtr<IMmTopic> lastLeaf(IMmMap* map)
{
    CComPtr<IMmTopic> topic = centralOf(map);
    for (;;) {
        CComPtr<IMmTopics> subtopics;
        LONG count = 0;
        if (FAILED(topic->get_SubTopics(&subtopics)) || !subtopics || FAILED(subtopics->get_Count(&count)) ||
            count == 0)
            return topic;
        CComPtr<IDispatch> item;
        check(subtopics->get_Item(count, &item), "a subtopic");
        topic = as<IMmTopic>(item);
    }
}

// A map of `count` topics below the central topic, ten to a parent, breadth first, saved as `path`.
void buildMap(IMmApp* app, int count, const fs::path& path)
{
    CComPtr<IDispatch> added;
    check(documentsOf(app)->Add(VARIANT_TRUE, &added), "adding a map");
    CComPtr<IMmMap> map = as<IMmMap>(added);
    std::deque<CComPtr<IMmTopic>> parents{centralOf(map)};
    for (int made = 0; made < count;) {
        const CComPtr<IMmTopic> parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < kFanOut && made < count; ++i, ++made) {
            CComPtr<IMmTopic> topic;
            check(parent->AddSubTopic(CComBSTR(u"Topic " + number(made)), &topic), "adding a topic");
            parents.push_back(topic);
        }
    }
    check(map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(path.string())), 0), "saving the map");
}

// The program's side of the floor: the same tree built through the topic model.
void buildTasks(HeadlessDocumentData* host, int count)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    CComPtr<ITask> root;
    check(roots->Add(-1, CComBSTR(u"Central Topic"), &root), "adding the root task");
    std::deque<CComPtr<ITask>> parents{root};
    for (int made = 0; made < count;) {
        const CComPtr<ITask> parent = parents.front();
        parents.pop_front();
        CComPtr<ITaskList> list;
        parent->get_Subtasks(&list);
        for (int i = 0; i < kFanOut && made < count; ++i, ++made) {
            CComPtr<ITask> task;
            check(list->Add(-1, CComBSTR(u"Topic " + number(made)), &task), "adding a task");
            parents.push_back(task);
        }
    }
}

LONG taskCount(HeadlessDocumentData* host)
{
    LONG count = 0;
    host->Tree()->get_CountTasks(&count);
    return count;
}

// The task at the bottom of the tree, as lastLeaf finds the topic.
CComPtr<ITask> lastTask(HeadlessDocumentData* host)
{
    CComPtr<ITaskList> list;
    host->Tree()->get_RootTasks(&list);
    CComPtr<ITask> task;
    for (;;) {
        LONG n = 0;
        list->get_Count(&n);
        if (n == 0) return task;
        task = nullptr;
        list->get_Tasks(n - 1, &task);
        list = nullptr;
        task->get_Subtasks(&list);
    }
}

std::u16string taskName(ITask* task)
{
    CComBSTR name;
    task->get_Name(&name);
    return std::u16string(name.view());
}

// Every task's caption with `prefix` before it.
void renameAll(HeadlessDocumentData* host, const std::u16string& prefix)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    std::vector<CComPtr<ITaskList>> pending{roots};
    while (!pending.empty()) {
        const CComPtr<ITaskList> list = pending.back();
        pending.pop_back();
        LONG n = 0;
        list->get_Count(&n);
        for (LONG i = 0; i < n; ++i) {
            CComPtr<ITask> task;
            list->get_Tasks(i, &task);
            task->put_Name(CComBSTR(prefix + taskName(task)));
            CComPtr<ITaskList> subtasks;
            task->get_Subtasks(&subtasks);
            pending.push_back(subtasks);
        }
    }
}

// What the adapter's diagnostic log writes beside its file goes to a file of ours while a step runs,
// standard output and standard error alike, so that its records can be counted and the terminal
// does not slow the step down.
class Capture
{
  public:
    explicit Capture(const fs::path& file) : m_file(file) {}

    void begin()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) die("cannot write " + m_file.string());
        m_out = ::dup(1);
        m_err = ::dup(2);
        g_errors = m_err;
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // The log records written since begin().
    long end()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::dup2(m_err, 2);
        g_errors = 2;
        ::close(m_out);
        ::close(m_err);
        std::ifstream in(m_file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        long records = 0;
        for (size_t at = all.find(" - th(0x"); at != std::string::npos; at = all.find(" - th(0x", at + 1)) ++records;
        return records;
    }

  private:
    fs::path m_file;
    int m_out = -1, m_err = -1;
};

// The whole-map steps, in the order they are printed.
enum Step { Import, FirstRefreshTo, RefreshFrom, RefreshTo, SendTo, kSteps };
const char* const kStepNames[kSteps] = {"Connect's import", "first refresh towards MindManager",
                                        "refresh from MindManager", "refresh towards MindManager", "Send to"};

struct Figures {
    std::vector<double> floor, steps[kSteps], editTo, editFrom, everyCaption;
    long records[kSteps] = {}; // diagnostic log records written by the step (first run)
    bn::com::rpc::Traffic traffic[kSteps]; // what the step sent to the stand-in (first run)
};

CComPtr<MindManagerAdapter> connectedAdapter(CComPtr<HeadlessDocumentData>& host)
{
    check(bn::com::createObject(&host), "the host");
    CComPtr<MindManagerAdapter> adapter;
    check(bn::com::createObject(&adapter), "the adapter");
    adapter->Connect(host);
    return adapter;
}

void runOnce(IMmApp* app, int topics, const fs::path& floorMap, const fs::path& madeMap, Capture& capture, Figures& f,
             int run)
{
    const bool first = run == 0;
    // A whole-map step, timed with the log's records counted.
    auto step = [&](Step which, const std::function<void()>& call) {
        capture.begin();
        const bn::com::rpc::Traffic before = bn::com::rpc::traffic();
        f.steps[which].push_back(bench::TimeMs([&] {
            call();
            QCoreApplication::processEvents();
        }));
        const bn::com::rpc::Traffic sent = bn::com::rpc::traffic() - before;
        const long records = capture.end();
        if (first) f.records[which] = records, f.traffic[which] = sent;
    };
    // The floor: the map from its file in the stand-in, and the same tree built in the program.
    {
        CComPtr<IDispatch> opened;
        CComPtr<HeadlessDocumentData> host;
        check(bn::com::createObject(&host), "the host");
        const double open = bench::TimeMs([&] {
            check(documentsOf(app)->Open(CComBSTR(bn::com::utf8ToUtf16(floorMap.string())), CComBSTR(u""),
                                         VARIANT_FALSE, &opened),
                  "opening the .mmap");
        });
        const double build = bench::TimeMs([&] { buildTasks(host, topics); });
        if (taskCount(host) != topics + 1) die("the floor built " + std::to_string(taskCount(host)) + " tasks");
        f.floor.push_back(open + build);
        check(as<IMmMap>(opened)->Close(), "closing the opened map");
    }

    // The working map: a fresh copy of the map MindManager made, so that every run's first refresh
    // towards MindManager finds none of the adapter's values on its topics.
    {
        check(workingMap(app)->Close(), "closing the working map");
        const fs::path copy =
            madeMap.parent_path() / ("work-" + std::to_string(topics) + "-" + std::to_string(run) + ".mmap");
        fs::copy_file(madeMap, copy, fs::copy_options::overwrite_existing);
        CComPtr<IDispatch> opened;
        check(documentsOf(app)->Open(CComBSTR(bn::com::utf8ToUtf16(copy.string())), CComBSTR(u""), VARIANT_FALSE,
                                     &opened),
              "opening a copy of the map");
    }

    // In step: the import, the first refresh towards MindManager, a caption edit each way, a refresh
    // each way.
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<MindManagerAdapter> adapter = connectedAdapter(host);
        step(Import, [&] { check(adapter->ConnectToHostApp(app, CComBSTR(kHostId), VARIANT_FALSE), "the import"); });
        if (taskCount(host) != topics + 1) die("the import made " + std::to_string(taskCount(host)) + " tasks");
        step(FirstRefreshTo,
             [&] { check(adapter->Refresh(VARIANT_TRUE), "the first refresh towards MindManager"); });

        const CComPtr<ITask> leaf = lastTask(host);
        const CComPtr<IMmTopic> leafTopic = lastLeaf(workingMap(app));
        LONG leafId = 0;
        leaf->get_ID(&leafId);
        std::vector<double> to, from;
        capture.begin();
        for (int i = 0; i < kEdits; ++i) {
            leaf->put_Name(CComBSTR(u"To MindManager " + number(i)));
            leaf->put_ModifyMask(BNUpdateCaption); // read by the version 6 adapter only
            to.push_back(bench::TimeMs([&] { check(adapter->TaskUpdate(leafId), "TaskUpdate"); }));
            const std::u16string text = u"From MindManager " + number(i);
            from.push_back(bench::TimeMs([&] { check(leafTopic->put_Text(CComBSTR(text)), "setting a caption"); }));
            if (taskName(leaf) != text) die("a caption set in the stand-in did not reach the program during the call");
        }
        capture.end();
        f.editTo.push_back(bench::Median(to));
        f.editFrom.push_back(bench::Median(from));

        step(RefreshFrom, [&] { check(adapter->Refresh(VARIANT_FALSE), "the refresh from MindManager"); });
        if (taskCount(host) != topics + 1)
            die("the refresh from MindManager made " + std::to_string(taskCount(host)) + " tasks");
        step(RefreshTo, [&] { check(adapter->Refresh(VARIANT_TRUE), "the refresh towards MindManager"); });
        // Every caption changed while the program's events were off: every topic differs.
        check(adapter->SyncEvents(VARIANT_FALSE), "SyncEvents");
        renameAll(host, u"Renamed ");
        capture.begin();
        f.everyCaption.push_back(
            bench::TimeMs([&] { check(adapter->Refresh(VARIANT_TRUE), "the refresh of every caption"); }));
        capture.end();
        CComBSTR written;
        lastLeaf(workingMap(app))->get_Text(&written);
        if (taskName(lastTask(host)) != written.view())
            die("the refresh of every caption did not write the last caption");
        check(adapter->SyncEvents(VARIANT_TRUE), "SyncEvents");
        adapter->DisconnectFromHostApp();
        adapter->Disconnect();
    }

    // Send to: the central topic selected, the selection brought over.
    {
        const CComPtr<IMmMap> map = workingMap(app);
        map->Activate();
        CComPtr<IMmSelection> selection;
        check(map->get_Selection(&selection), "the selection");
        selection->RemoveAll();
        check(selection->Add(centralOf(map)), "selecting the central topic");
        CComPtr<HeadlessDocumentData> host;
        CComPtr<MindManagerAdapter> adapter = connectedAdapter(host);
        step(SendTo, [&] { check(adapter->ConnectToHostApp(app, CComBSTR(kHostId), VARIANT_TRUE), "Send to"); });
        if (taskCount(host) != topics + 1) die("Send to made " + std::to_string(taskCount(host)) + " tasks");
        adapter->DisconnectFromHostApp();
        adapter->Disconnect();
    }
}

// Microseconds of one diagnostic log record, the median of `runs` rounds: written alone (as a
// caption edit writes them) or, with `batched`, as a whole-map write writes them (WriteLogBatch).
double logRecordUs(Capture& capture, int runs, bool batched)
{
    constexpr int kRecords = 2000;
    capture.begin();
    const double ms = bench::MedianMs(runs, [batched] {
        std::optional<WriteLogBatch> batch;
        if (batched) batch.emplace();
        for (int i = 0; i < kRecords; ++i) WriteLog(u"Update topic caption");
    });
    capture.end();
    return ms * 1000 / kRecords;
}

struct SizeResult {
    int topics = 0;
    double floor = 0, steps[kSteps] = {}, editTo = 0, editFrom = 0, everyCaption = 0;
};

SizeResult runSize(int topics, int runs, const fs::path& dir, Capture& capture)
{
    const fs::path saved = dir / ("map-" + std::to_string(topics) + ".mmap");
    const fs::path floorMap = dir / ("floor-" + std::to_string(topics) + ".mmap");
    CComPtr<IMmApp> app = startMindManager();
    buildMap(app, topics, saved);
    fs::copy_file(saved, floorMap, fs::copy_options::overwrite_existing);
    Figures f;
    for (int run = 0; run < runs; ++run) runOnce(app, topics, floorMap, saved, capture, f, run);
    app->Quit();
    // The whole-map steps write their records in batches.
    const double recordUs = logRecordUs(capture, runs, true);
    const double aloneUs = logRecordUs(capture, runs, false);

    SizeResult r;
    r.topics = topics;
    r.floor = bench::Median(f.floor);
    r.editTo = bench::Median(f.editTo);
    r.editFrom = bench::Median(f.editFrom);
    const bool judged = topics >= kGoalSize;
    std::printf("%d topics (median of %d runs):\n", topics, runs);
    std::printf("  %-33s %10.1f ms\n", "floor: open .mmap + build", r.floor);
    for (int s = 0; s < kSteps; ++s) {
        r.steps[s] = bench::Median(f.steps[s]);
        const double ratio = r.steps[s] / r.floor;
        std::printf("  %-33s %10.1f ms  %7.2fx floor", kStepNames[s], r.steps[s], ratio);
        if (judged) std::printf(" (goal <= %.0fx: %s)", kWholeMapGoal, bench::Verdict(ratio <= kWholeMapGoal));
        const double logShare = f.records[s] * recordUs / 1000 / r.steps[s];
        std::printf("; log %ld records, %.2f %% (goal <= %.0f %%: %s)\n", f.records[s], logShare * 100,
                    kLogGoal * 100, bench::Verdict(logShare <= kLogGoal));
        // Round trips and one-way messages a topic (the first run's), by kind.
        const bn::com::rpc::Traffic& t = f.traffic[s];
        const double n = topics + 1;
        std::printf("  %-33s round trips a topic %.2f (calls %.2f, QueryInterface %.2f, Invoke %.2f), releases "
                    "%.2f, callbacks served %.2f, socket writes %.2f\n",
                    "", t.roundTrips() / n, t.calls / n, t.queryInterfaces / n, t.dispatchCalls / n,
                    t.releases / n, t.served / n, t.sends / n);
    }
    r.everyCaption = bench::Median(f.everyCaption);
    std::printf("  %-33s %10.1f ms  %7.2fx floor (every topic differs; no goal)\n", "refresh, every caption new",
                r.everyCaption, r.everyCaption / r.floor);
    std::printf("  %-33s %10.3f ms to MindManager, %.3f ms from MindManager\n", "one caption edit", r.editTo,
                r.editFrom);
    std::printf("  one log record: %.2f us in a whole-map write, %.2f us alone\n", recordUs, aloneUs);
    std::fflush(stdout);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = bench::kMinRuns;
    std::string server;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(bench::kMinRuns, std::atoi(argv[++i]));
        else if (arg == "--server" && i + 1 < argc)
            server = argv[++i];
        else if (std::atoi(arg.c_str()) > 0)
            sizes.push_back(std::atoi(arg.c_str()));
        else
            die("usage: bench_mmsync [--runs N] [--server PATH] [TOPICS...]");
    }
    if (sizes.empty()) sizes = {1000, 10000};
    const fs::path stand = serverPath(server);

    // Registry, settings, the diagnostic log and its lock: the benchmark's own, also for the stand-in.
    const fs::path dir = bench::MakePrivateFolder("bench_mmsync");
    if (dir.empty()) die("cannot create a temporary folder");
    CoInitialize(nullptr);
    // As the program: its channels served by its Qt event loop.
    QCoreApplication qt(argc, argv);
    bn::com::rpc::QtEventLoop loop;
    {
        bn::reg::Key key;
        if (key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" + bn::com::guidToString(kAppClass) +
                                              u"\\LocalServer32") != ERROR_SUCCESS ||
            key.setString(u"", bn::com::utf8ToUtf16(stand.string())) != ERROR_SUCCESS)
            die("cannot register the stand-in");
    }
    std::printf("bench_mmsync%s: the MindManager %d adapter in step with %s; maps of captions only, %d subtopics a "
                "parent\n",
                kVersion5 ? "5" : "", kVersion5 ? 5 : 6, stand.c_str(), kFanOut);
    std::fflush(stdout);
    Capture capture(dir / "captured.txt");
    std::vector<SizeResult> results;
    for (int topics : sizes) results.push_back(runSize(topics, runs, dir, capture));
    if (results.size() > 1) {
        const SizeResult &small = results.front(), &large = results.back();
        const double to = large.editTo / small.editTo, from = large.editFrom / small.editFrom;
        std::printf("one caption edit, %d -> %d topics: to MindManager %.2fx, from MindManager %.2fx (goal <= 2x: "
                    "%s)\n",
                    small.topics, large.topics, to, from, bench::Verdict(to <= 2 && from <= 2));
    }
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
