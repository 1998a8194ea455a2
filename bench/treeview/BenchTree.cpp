// The topic tree control with maps of 1,000, 10,000 and 30,000 topics: the time of the first rebuild
// (which styles every topic) and of a later one, of one paint of the rows on screen at the top and at the end of the
// map, of scrolling to the end, of expanding a map whose every topic was collapsed, and the process's peak memory.
// Each size runs with spell checking off and on (the program's engine and its English dictionary), on
// captions that end in the topic's number, so that as in a real map the engine meets new words.
//
// Goals: a rebuild under 100 ms, a paint under 10 ms at any size, and spell checking adding no more
// than a paint's worth to a rebuild. Runs on the offscreen platform unless a display is chosen; the
// client area is 1280 by 1000 pixels.
#include "treedemo/SampleMap.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/BuiltInTreeColumns.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreePainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The median time of `runs` calls, in milliseconds.
double MedianMs(int runs, const std::function<void()>& call)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string PeakMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
    return "unknown";
}

void SetCollapsed(CTaskList* list, bool collapsed)
{
    for (LONG i = 0; i < list->Count(); ++i) {
        CTask* task = list->At(i);
        task->put_IsExpanded(collapsed ? VARIANT_FALSE : VARIANT_TRUE);
        SetCollapsed(task->InternalGetSubtasks(), collapsed);
    }
}

// Appends each topic's number to its caption.
void NumberCaptions(CTaskList* list, LONG& number)
{
    for (LONG i = 0; list && i < list->Count(); ++i) {
        CTask* task = list->At(i);
        std::u16string caption(task->InternalGetName().view());
        for (char c : " " + std::to_string(++number))
            caption += char16_t(c);
        task->put_Name(bn::com::CComBSTR(caption));
        NumberCaptions(task->InternalSubtasksIfAny(), number);
    }
}

void Run(LONG topics, bool spelling)
{
    CParams params;
    params.EnableSpellChecking = spelling ? 1 : 0;
    CTreeExtendedCtrl tree(params, nullptr);
    QWidget* window = tree.Create(nullptr);
    window->resize(1300, 1040);
    AddBuiltInTreeColumns(tree, nullptr);
    tree.SetRedrawDisabled(true);
    BuildLargeMap(tree.GetTaskTree(), topics);
    LONG number = 0;
    NumberCaptions(tree.GetTaskTree()->GetRootList(), number);
    tree.SetRedrawDisabled(false);
    const double first = MedianMs(1, [&] { tree.RefreshTree(); }); // also gives every topic its level's style

    QImage image(1280, 1000, QImage::Format_RGB32);
    auto paint = [&] {
        QPainter painter(&image);
        TreePainter::Paint(painter, image.size(), tree);
    };
    const double rebuild = MedianMs(9, [&] { tree.RefreshTree(); });
    // What a command that rebuilds the rows costs until they show again (the rows on screen are
    // spell-checked when painted).
    const double rebuildPaint = MedianMs(9, [&] {
        tree.RefreshTree();
        paint();
    });
    const double paintTop = MedianMs(51, paint);
    const double scroll = MedianMs(9, [&] {
        tree.OnVScroll(ScrollCode::ThumbPosition, 0);
        tree.OnVScroll(ScrollCode::ThumbTrack, tree.VScrollMax());
        paint();
    });
    const double paintEnd = MedianMs(51, paint);
    const double expand = MedianMs(5, [&] {
        SetCollapsed(tree.GetTaskTree()->GetRootList(), true);
        tree.RefreshTree();
        tree.ExpandAll();
    });
    std::printf("%6ld topics, spelling %-3s  first rebuild %7.2f ms  rebuild %7.2f ms  rebuild+paint %7.2f ms  "
                "paint top %6.2f ms  paint end %6.2f ms  scroll to end %6.2f ms  collapse+expand all %7.2f ms\n",
                long(topics), spelling ? "on" : "off", first, rebuild, rebuildPaint, paintTop, paintEnd, scroll,
                expand);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    for (LONG topics : {1000L, 10000L, 30000L})
        for (bool spelling : {false, true})
            Run(topics, spelling);
    std::printf("peak memory%s\n", PeakMemory().c_str());
    return 0;
}
