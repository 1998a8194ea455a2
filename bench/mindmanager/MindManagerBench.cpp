// bench_mindmanager [RUNS] [EXPORT_TOPICS]: one map of 30,000 topics (fan-out 10, each with a note and
// three attributes) made twice, in the native model and in the map editor stand-in's model; saved and
// opened again as .bnp through the registered BNXmlAdapter.so (the floor) and as .mmap by the stand-in.
// Then Find by GUID and one event (a text put with a sink listening) in maps of 30,000 and of 300
// topics. Last, a map of EXPORT_TOPICS captions (1,000 by default) exported through the MindManager 6
// adapter into the stand-in program bnmindmanager, its window shown and hidden in turn (on the
// display of the environment, else offscreen). Each step runs RUNS times (5 by default, at least 5),
// Find and the event in 2 x RUNS rounds of five, the export 2 x RUNS times in each mode; the median run
// counts (for the export, the median of the runs' ratios, each run a hidden and a shown export in turn).
// The first .mmap save after the notes were set (each turned from RTF into XHTML) is printed beside
// them without a goal. Goals: .mmap save and open each within 1.5 times the .bnp's; Find and one event at 30,000 topics
// within 1.5 times their cost at 300; the export into the shown stand-in within 1.5 times the export
// into the hidden one. The stand-in's processor time during the exports is printed beside them: it
// does not depend on the load of other programs as the elapsed time does.
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "ExportBench.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"
#include "typelib/MindManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::standins::mm;

namespace
{

constexpr int kTopics = 30000, kSmall = 300, kFanOut = 10;
const char16_t* const kNote = u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A note of a topic, long enough "
                              u"to be typical: the plan, what was agreed, who does what and by when.\\par}";

std::u16string number(int n) { return bn::com::utf8ToUtf16(std::to_string(n)); }

// The native map: ten top-level topics, then every topic takes ten subtopics, breadth first.
void buildNative(HeadlessDocumentData* host, int topics)
{
    std::deque<CComPtr<ITaskList>> parents;
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    parents.push_back(roots);
    int made = 0;
    while (made < topics) {
        CComPtr<ITaskList> list = parents.front();
        parents.pop_front();
        for (int i = 0; i < kFanOut && made < topics; ++i, ++made) {
            CComPtr<ITask> task;
            check(list->Add(-1, CComBSTR(u"Topic " + number(made)), &task), "adding a topic");
            CComPtr<ITaskNote> note;
            task->get_Note(&note);
            note->put_Notes(CComBSTR(kNote));
            CComPtr<ITaskAttributes> attributes;
            task->get_Attributes(&attributes);
            attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Team " + number(made % 26)));
            attributes->SetAttribute(CComBSTR(u"Code"), CComBSTR(u"X-" + number(made % 10)));
            attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(made % 2 ? u"1" : u"0"));
            CComPtr<ITaskList> children;
            task->get_Subtasks(&children);
            parents.push_back(children);
        }
    }
    host->Tree()->ClearUndo();
}

// The same map in the stand-in: the central topic takes the ten top-level topics. Returns the GUIDs.
std::vector<std::u16string> buildStandIn(MmModel& model, MapState& map, int topics)
{
    std::vector<std::u16string> guids;
    std::deque<std::u16string> parents{map.doc.central().guid};
    int made = 0;
    while (made < topics) {
        const std::u16string parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < kFanOut && made < topics; ++i, ++made) {
            std::u16string guid;
            check(model.insertTopic(map, parent, -1, u"Topic " + number(made), &guid), "adding a topic");
            model.changeTopic(map, guid, [&](MapTopic& t) {
                t.notesRtf = kNote;
                MapAttributeGroup* group = t.group(u"Brennic", true);
                group->values = {{u"Owner", u"Team " + number(made % 26)},
                                 {u"Code", u"X-" + number(made % 10)},
                                 {u"Alarm", made % 2 ? u"1" : u"0"}};
                return S_OK;
            });
            guids.push_back(guid);
            parents.push_back(guid);
        }
    }
    return guids;
}

// Drops the XHTML the saves made of every note below `top`, as setting the notes again does.
void forgetNotesXml(const MapTopic& top)
{
    std::vector<const MapTopic*> pending{&top};
    while (!pending.empty()) {
        const MapTopic* t = pending.back();
        pending.pop_back();
        t->notesXml.reset();
        for (const auto& child : t->children()) pending.push_back(child.get());
    }
}

class CCountingSink final : public bn::com::ObjectRoot<CCountingSink>, public DMm6Events {
    BN_INTERFACE_MAP(CCountingSink, DMm6Events)

public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        ++events;
        return S_OK;
    }
    long events = 0;

private:
    ~CCountingSink() = default;
};

// Microseconds per Find and per event in a map of `topics`, with a sink listening to every flag.
struct PerCall {
    double findUs = 0, eventUs = 0;
};

PerCall perCall(int topics, int runs)
{
    // The caller's keys: one per call, each a different topic, in no order. Allocated before the map
    // so that they lie side by side in both sizes; made after it, they would fill the holes the big
    // map's build left all over the heap and the big run would time the caller's cache misses.
    constexpr int kCalls = 30000;
    std::vector<CComBSTR> keys;
    keys.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) keys.emplace_back(38, nullptr);

    MmHeadlessHost host;
    auto model = MmModel::create(6, &host);
    auto map = model->addMap(true);
    const auto guids = buildStandIn(*model, *map, topics);
    CComPtr<IDispatch> document;
    model->documentObject(*map, &document);
    CComPtr<IMm6Document> doc;
    document->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&doc));
    CComPtr<IMmTopicFinder> finder;
    check(doc->get_AllTopics(2, 0, &finder), "AllTopics");

    CComPtr<IMmEventSource> source;
    CComPtr<CCountingSink> sink;
    bn::com::createObject(&sink);
    {
        CComPtr<IDispatch> app;
        createApplication(model, IID_IDispatch, reinterpret_cast<void**>(&app));
        CComPtr<IMm6Application> application;
        app->QueryInterface(IID_IMm6Application, reinterpret_cast<void**>(&application));
        CComPtr<IMmEventManager> manager;
        application->get_EventManager(&manager);
        manager->CreateEventSource(0x1E007 | 0x1F8, -1, -1, 0, &source);
        CComPtr<IConnectionPointContainer> container;
        source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
        CComPtr<IConnectionPoint> point;
        container->FindConnectionPoint(IID_DMm6Events, &point);
        DWORD cookie = 0;
        check(point->Advise(static_cast<DMm6Events*>(sink.p), &cookie), "Advise");
    }

    for (int i = 0; i < kCalls; ++i) {
        const std::u16string& guid = guids[size_t(i) * 7919 % guids.size()];
        std::copy(guid.begin(), guid.end(), keys[size_t(i)].m_str);
    }
    const Measure find = median(runs, [&] {
        for (const CComBSTR& key : keys) {
            CComPtr<IDispatch> found;
            if (finder->Find(key, &found) != S_OK) die("Find missed a topic");
        }
    });
    std::vector<CComPtr<IMm6Topic>> topicsToSet;
    for (int i = 0; i < 100; ++i) {
        CComPtr<IDispatch> found;
        finder->Find(keys[size_t(i)], &found);
        CComPtr<IMm6Topic> t;
        found->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&t));
        topicsToSet.push_back(t);
    }
    const CComBSTR text(u"renamed");
    const long before = sink->events;
    const Measure event = median(runs, [&] {
        for (int i = 0; i < kCalls; ++i) topicsToSet[size_t(i % 100)]->put_Text(text);
    });
    if (sink->events - before != long(kCalls) * runs * 2) die("the sink missed events");
    model->closeMap(*map);
    model->setHost(nullptr);
    // One put sends (4,1) and (4,2): an event is half a put.
    return {find.ms * 1000 / kCalls, event.ms * 1000 / kCalls / 2};
}

void print(const char* step, double value, const char* unit, double floor, double goal)
{
    const double ratio = value / floor;
    std::printf("  %-36s %9.2f %s   %5.2fx floor (goal <= %.1fx: %s)\n", step, value, unit, ratio, goal,
                ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(bench::kMinRuns, std::atoi(argv[1])) : bench::kMinRuns;
    const int exportTopics = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const fs::path dir = prepareAdapter("bench_mindmanager");
    const std::string bnp = (dir / "map.bnp").string(), mmap = (dir / "map.mmap").string();

    Measure saveBnp, openBnp;
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        buildNative(host, kTopics);
        saveBnp = median(runs, [&] { check(adapter->FileSaveAs(CComBSTR(bn::com::utf8ToUtf16(bnp))), "saving .bnp"); });
        adapter->Disconnect();
    }
    openBnp = median(runs, [&] {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        check(adapter->FileOpen(0, CComBSTR(bn::com::utf8ToUtf16(bnp)), nullptr), "opening .bnp");
        LONG count = 0;
        host->Tree()->get_CountTasks(&count);
        if (count != kTopics) die("the .bnp read back has " + std::to_string(count) + " topics");
        adapter->Disconnect();
    });

    Measure saveMmap, openMmap;
    std::vector<double> firstSaves;
    {
        MmHeadlessHost host;
        auto model = MmModel::create(6, &host);
        auto map = model->addMap(true);
        buildStandIn(*model, *map, kTopics);
        saveMmap = median(runs, [&] {
            std::string error;
            if (FAILED(model->saveMapAs(*map, mmap, error))) die(error);
        });
        // The first save after the notes were set turns every note from RTF into the file's XHTML;
        // the saves after it reuse that.
        for (int run = 0; run < runs; ++run) {
            forgetNotesXml(map->doc.central());
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            if (FAILED(model->saveMapAs(*map, mmap, error))) die(error);
            firstSaves.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        openMmap = median(runs, [&] {
            std::string error;
            auto opened = model->openMap(mmap, true, error);
            if (!opened) die(error);
            if (opened->doc.topicCount() != size_t(kTopics) + 1) die("the .mmap read back is not whole");
            model->closeMap(*opened);
        });
        model->setHost(nullptr);
    }

    // Small and large map in turn, 2 x RUNS rounds of five runs each: load from other programs that comes
    // and goes then weighs on both sides alike.
    std::vector<double> smallFind, smallEvent, largeFind, largeEvent;
    for (int round = 0; round < 2 * runs; ++round) {
        const PerCall s = perCall(kSmall, 5), l = perCall(kTopics, 5);
        smallFind.push_back(s.findUs);
        smallEvent.push_back(s.eventUs);
        largeFind.push_back(l.findUs);
        largeEvent.push_back(l.eventUs);
    }
    const PerCall small{bench::Median(smallFind), bench::Median(smallEvent)};
    const PerCall large{bench::Median(largeFind), bench::Median(largeEvent)};

    // The stand-in program shows on the environment's display; without one it paints offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const ExportFigures exports = TimeExports(exportTopics, 2 * runs);

    std::printf("bench_mindmanager: %d topics, fan-out %d, a note and three attributes each; .bnp %.1f MB, .mmap %.1f MB\n",
                kTopics, kFanOut, fs::file_size(bnp) / 1048576.0, fs::file_size(mmap) / 1048576.0);
    std::printf("  save .bnp (floor)                    %9.1f ms\n", saveBnp.ms);
    std::printf("  open .bnp (floor)                    %9.1f ms\n", openBnp.ms);
    print("save .mmap", saveMmap.ms, "ms", saveBnp.ms, 1.5);
    const double firstSave = bench::Median(firstSaves);
    std::printf("  first save .mmap after notes were set %8.1f ms   %5.2fx floor, notes to XHTML %.1f us a note (no goal)\n",
                firstSave, firstSave / saveBnp.ms, (firstSave - saveMmap.ms) * 1000 / kTopics);
    print("open .mmap", openMmap.ms, "ms", openBnp.ms, 1.5);
    std::printf("  Find at %d topics (floor)           %9.2f us\n", kSmall, small.findUs);
    print("Find at 30,000 topics", large.findUs, "us", small.findUs, 1.5);
    std::printf("  one event at %d topics (floor)      %9.2f us\n", kSmall, small.eventUs);
    print("one event at 30,000 topics", large.eventUs, "us", small.eventUs, 1.5);
    if (exports.skipped.empty()) {
        std::printf("  export of %d topics, hidden (floor)  %9.1f ms\n", exportTopics, exports.hiddenMs);
        std::printf("  %-36s %9.2f ms   %5.2fx floor, the median of the runs' ratios (goal <= 1.5x: %s)\n",
                    "export into the shown stand-in", exports.visibleMs, exports.ratio,
                    bench::Verdict(exports.ratio <= 1.5));
        std::printf("    every run, hidden / shown:");
        for (size_t i = 0; i < exports.hidden.size(); ++i)
            std::printf(" %.0f/%.0f", exports.hidden[i], exports.visible[i]);
        std::printf(" ms\n    the stand-in's processor time meanwhile, hidden / shown: %.0f / %.0f ms\n",
                    exports.hiddenCpuMs, exports.visibleCpuMs);
    } else {
        std::printf("  export into the stand-in: not measured, %s\n", exports.skipped.c_str());
    }
    finish(dir);
    return 0;
}
