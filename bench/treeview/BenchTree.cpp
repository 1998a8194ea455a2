// The topic tree control with maps of 1,000, 10,000 and 30,000 topics: the time of the first rebuild
// (which styles every topic) and of a later one, of one paint of the rows on screen at the top and at the end of the
// map, of scrolling to the end, of expanding a map whose every topic was collapsed, and the process's peak memory.
// Each size runs with spell checking off and on (the program's engine and its English dictionary), on
// captions that end in the topic's number, so that as in a real map the engine meets new words.
//
// Goals: a rebuild under 100 ms, a paint under 10 ms at any size, and spell checking adding no more
// than a paint's worth to a rebuild and its paint; every time is the median of several runs. Runs on
// the offscreen platform unless a display is chosen; the client area is 1280 by 1000 pixels.
#include "BenchMedian.h"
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

struct Figures {
    double rebuild = 0, rebuildPaint = 0, paintTop = 0, paintEnd = 0;
};

Figures Run(LONG topics, bool spelling)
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
    const double first = bench::MedianMs(1, [&] { tree.RefreshTree(); }); // also gives every topic its level's style

    QImage image(1280, 1000, QImage::Format_RGB32);
    auto paint = [&] {
        QPainter painter(&image);
        TreePainter::Paint(painter, image.size(), tree);
    };
    const double rebuild = bench::MedianMs(9, [&] { tree.RefreshTree(); });
    // What a command that rebuilds the rows costs until they show again (the rows on screen are
    // spell-checked when painted).
    const double rebuildPaint = bench::MedianMs(9, [&] {
        tree.RefreshTree();
        paint();
    });
    const double paintTop = bench::MedianMs(51, paint);
    const double scroll = bench::MedianMs(9, [&] {
        tree.OnVScroll(ScrollCode::ThumbPosition, 0);
        tree.OnVScroll(ScrollCode::ThumbTrack, tree.VScrollMax());
        paint();
    });
    const double paintEnd = bench::MedianMs(51, paint);
    const double expand = bench::MedianMs(5, [&] {
        SetCollapsed(tree.GetTaskTree()->GetRootList(), true);
        tree.RefreshTree();
        tree.ExpandAll();
    });
    std::printf("%6ld topics, spelling %-3s  first rebuild %7.2f ms  rebuild %7.2f ms  rebuild+paint %7.2f ms  "
                "paint top %6.2f ms  paint end %6.2f ms  scroll to end %6.2f ms  collapse+expand all %7.2f ms\n",
                long(topics), spelling ? "on" : "off", first, rebuild, rebuildPaint, paintTop, paintEnd, scroll,
                expand);
    return {rebuild, rebuildPaint, paintTop, paintEnd};
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    for (LONG topics : {1000L, 10000L, 30000L}) {
        const Figures off = Run(topics, false), on = Run(topics, true);
        const double rebuild = std::max(off.rebuild, on.rebuild);
        const double paint = std::max({off.paintTop, off.paintEnd, on.paintTop, on.paintEnd});
        const double spelling = on.rebuildPaint - off.rebuildPaint;
        std::printf("%6ld topics: rebuild %.2f ms (goal < 100 ms: %s), paint %.2f ms (goal < 10 ms: %s), spelling "
                    "adds %.2f ms to a rebuild and paint (goal <= one paint, %.2f ms: %s)\n",
                    long(topics), rebuild, bench::Verdict(rebuild < 100), paint, bench::Verdict(paint < 10), spelling,
                    off.paintTop, bench::Verdict(spelling <= off.paintTop));
    }
    std::printf("peak memory%s\n", PeakMemory().c_str());
    return 0;
}
