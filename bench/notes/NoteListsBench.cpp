// bench_note_lists [RUNS] [ITEMS]: a note whose XHTML is one list of ITEMS items (10,000 by default),
// bulleted and numbered, through the MindManager stand-in's notes as clients use them: its RTF made
// from the map's XHTML (what a client reads of a map's note), and that RTF set as the note and
// written as XHTML again (what a map made from a client's notes holds). Each step runs at ITEMS (the
// floor) and at 4 x ITEMS, RUNS times each (5 by default, at least 5); the median run counts, in
// processor time (which other programs on a busy machine change less than the elapsed time).
// Goal: 4 x the items within 6 x the floor's time (a time in the square of the items would be 16 x).
#include "BenchMedian.h"

#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapTopic.h"

#include <QGuiApplication>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace bn::standins::mm;

namespace
{

std::string listXhtml(const char* tag, int items)
{
    std::string xhtml = std::string("<html xmlns=\"http://www.w3.org/1999/xhtml\"><") + tag + ">";
    for (int i = 0; i < items; ++i)
        xhtml += "<li>item " + std::to_string(i) + "</li>";
    return xhtml + "</" + tag + "></html>";
}

// The median processor milliseconds of `runs` runs of `step`.
double medianCpuMs(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t start = std::clock();
        step();
        times.push_back(1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return bench::Median(times);
}

struct Times {
    double toRtfMs = 0, toXhtmlMs = 0;
};

Times measure(const char* tag, int items, int runs)
{
    MapTopic read;
    read.notesXhtml = listXhtml(tag, items);
    read.notesAsRead = true;
    std::u16string rtf;
    Times times;
    times.toRtfMs = medianCpuMs(runs, [&] { rtf = notesRtfOf(read); });
    times.toXhtmlMs = medianCpuMs(runs, [&] {
        MapTopic set;
        setNotesRtf(set, rtf);
        if (notesGroupXml(set, "ap", "cor", {}).empty()) std::fprintf(stderr, "no XHTML was written\n");
    });
    return times;
}

bool report(const char* step, double floorMs, double ms)
{
    const double ratio = ms / floorMs;
    std::printf("  %-34s %9.1f ms at 1x, %9.1f ms at 4x   %5.2fx floor (goal < 6x: %s)\n", step, floorMs, ms, ratio,
                ratio < 6 ? "met" : "MISSED");
    return ratio < 6;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int runs = std::max(bench::kMinRuns, argc > 1 ? std::atoi(argv[1]) : bench::kMinRuns);
    const int items = std::max(100, argc > 2 ? std::atoi(argv[2]) : 10000);
    std::printf("bench_note_lists: a note of one list of %d and of %d items, %d runs each\n", items, 4 * items, runs);
    bool met = true;
    for (const char* tag : {"ul", "ol"}) {
        const Times floor = measure(tag, items, runs), four = measure(tag, 4 * items, runs);
        std::printf(" <%s>\n", tag);
        met = report("XHTML to RTF (a client reads)", floor.toRtfMs, four.toRtfMs) && met;
        met = report("RTF to XHTML (a client sets)", floor.toXhtmlMs, four.toXhtmlMs) && met;
    }
    return met ? 0 : 1;
}
