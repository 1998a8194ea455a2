// The topic model at the size of a large map: 30,000 topics built through ITaskTree, each given a
// note, an attribute and a font, walked through ITaskList and ITask, then deleted, with an event
// sink attached as the view attaches one. Prints the time per topic and the live heap the built map
// holds (goal: under 25 MB), each the median of five cycles.
#include "BenchMedian.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

class CountingSink final : public ITaskEvents {
public:
    void OnTaskAdd(CTask*) override { ++calls; }
    void OnTasksRefresh() override { ++calls; }
    void OnTaskDelete(CTask*) override { ++calls; }
    void OnTaskDeletAll() override { ++calls; }
    void OnTaskMove(CTask*) override { ++calls; }
    void OnTaskChange(CTask*, TaskChangeCode) override { ++calls; }
    void OnRedraw() override { ++calls; }
    void OnApplyLevelStyle(CTask*) override { ++calls; }
    void OnFireTaskDelete(CTask*) override { ++calls; }
    void OnFireTaskNew(CTask*) override { ++calls; }
    void OnFireTaskMove(CTask*) override { ++calls; }
    void OnFireTaskUpdate(CTask*) override { ++calls; }
    CTask* GetCurrentTask() override { return nullptr; }
    void OnShowTask(CTask*) override { ++calls; }
    long calls = 0;
};

// 30 topics at the root, 9 below each, 110 below each of those: 30 + 270 + 29,700 = 30,000.
constexpr int kRoots = 30, kChildren = 9, kGrandchildren = 110;
constexpr int kTopics = kRoots + kRoots * kChildren + kRoots * kChildren * kGrandchildren;

LONG Walk(ITaskList* list, size_t& nameLength)
{
    LONG count = 0, visited = 0;
    list->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        list->get_Tasks(i, &task);
        CComBSTR name;
        task->get_Name(&name);
        nameLength += name.Length();
        LONG id = 0;
        task->get_ID(&id);
        CComPtr<ITaskList> subtasks;
        task->get_Subtasks(&subtasks);
        visited += 1 + Walk(subtasks, nameLength);
    }
    return visited;
}

double NsPerTopic(std::chrono::steady_clock::duration elapsed)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / kTopics;
}

struct Timings {
    std::chrono::steady_clock::duration build, walk, remove;
    size_t liveBytes; // heap in use by the built map
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// What a typical topic of a real map carries beside its caption.
void Fill(ITask* task, int n)
{
    static const CComBSTR note(u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A short note.\\par}");
    CComPtr<ITaskNote> taskNote;
    task->get_Note(&taskNote);
    taskNote->put_Notes(note);
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(n % 2 ? u"Ann" : u"Bob"));
    task->SetFontConverted(CComBSTR(u"Arial"), 10, 0xFFFFFF, n % 0xFFFFFF, VARIANT_FALSE, VARIANT_FALSE,
                           VARIANT_FALSE, 255);
}

// One cycle on a fresh tree; false when the tree did not hold what was built.
bool Cycle(Timings& t, long& events)
{
    CComPtr<CTaskTree> tree;
    if (FAILED(bn::com::createObject(&tree))) return false;
    CountingSink sink;
    tree->SetEventSink(&sink);
    const CComBSTR name(u"Topic caption");
    int filled = 0;
    const size_t heapBefore = HeapInUse();

    auto start = std::chrono::steady_clock::now();
    std::vector<LONG> roots;
    for (int r = 0; r < kRoots; ++r) {
        CComPtr<ITask> root;
        tree->AddTask(0, -1, name, &root);
        Fill(root, filled++);
        LONG rootID = 0;
        root->get_ID(&rootID);
        roots.push_back(rootID);
        for (int c = 0; c < kChildren; ++c) {
            CComPtr<ITask> child;
            tree->AddTask(rootID, -1, name, &child);
            Fill(child, filled++);
            LONG childID = 0;
            child->get_ID(&childID);
            for (int g = 0; g < kGrandchildren; ++g) {
                CComPtr<ITask> grandchild;
                tree->AddTask(childID, -1, name, &grandchild);
                Fill(grandchild, filled++);
            }
        }
    }
    t.build = std::chrono::steady_clock::now() - start;
    tree->ClearUndo();
    t.liveBytes = HeapInUse() - heapBefore;
    LONG count = 0;
    tree->get_CountTasks(&count);

    start = std::chrono::steady_clock::now();
    CComPtr<ITaskList> rootList;
    tree->get_RootTasks(&rootList);
    size_t nameLength = 0;
    const LONG visited = Walk(rootList, nameLength);
    t.walk = std::chrono::steady_clock::now() - start;

    start = std::chrono::steady_clock::now();
    for (LONG id : roots)
        tree->DeleteTask(id);
    t.remove = std::chrono::steady_clock::now() - start;
    LONG left = -1;
    tree->get_CountTasks(&left);
    events = sink.calls;
    return count == kTopics && visited == kTopics && left == 0 && nameLength > 0;
}

} // namespace

int main()
{
    // The first cycle also pays for the process's first use of the memory; the median of five is shown.
    constexpr int kCycles = bench::kMinRuns;
    std::vector<double> build, walk, remove, live;
    long events = 0;
    for (int i = 0; i < kCycles; ++i) {
        Timings t{};
        if (!Cycle(t, events)) {
            std::fprintf(stderr, "the tree did not hold the %d topics built\n", kTopics);
            return 1;
        }
        build.push_back(NsPerTopic(t.build));
        walk.push_back(NsPerTopic(t.walk));
        remove.push_back(NsPerTopic(t.remove));
        live.push_back(double(t.liveBytes));
    }
    const double liveBytes = bench::Median(live);
    std::printf("%d topics, %ld events per cycle, median of %d cycles\n", kTopics, events, kCycles);
    std::printf("build:  %8.1f ns per topic\n", bench::Median(build));
    std::printf("walk:   %8.1f ns per topic\n", bench::Median(walk));
    std::printf("delete: %8.1f ns per topic\n", bench::Median(remove));
    const double liveMb = liveBytes / 1048576.0;
    std::printf("live heap of the built map: %.1f MB, %.0f bytes per topic (goal under 25 MB: %s)\n", liveMb,
                liveBytes / kTopics, bench::Verdict(liveMb < 25));
    return 0;
}
