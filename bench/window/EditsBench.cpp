// bench_edits [TOPICS] [RUNS] [flat]: the program's own window (offscreen unless a display is chosen)
// with a map of TOPICS topics (30,000 by default; three levels, or with "flat" every topic at the
// top; a caption and a short note each), driven as a user would: open the map, select all (Ctrl+A),
// delete (Delete), undo (Ctrl+Z), each up to the window painted again, RUNS times (5 by default, at
// least 5). Goal, on the median runs: deleting every topic and undoing it each take no longer than
// opening the map.
#include "BenchMap.h"
#include "BenchMedian.h"

#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

CBrennic_CApp* g_app = nullptr;
fs::path g_map;
int g_runs = bench::kMinRuns;
int g_status = 1;

// The next open asks whether to save the map the last run changed: No, as nobody is there to answer.
class AnswerNo final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString&, const QString&, bn::ui::MessageIcon,
                               bn::ui::MessageButtons buttons) override
    {
        return buttons == bn::ui::MessageButtons::Ok ? bn::ui::MessageAnswer::Ok : bn::ui::MessageAnswer::No;
    }
};

// The step and the paint of the window after it, in milliseconds.
double TimedMs(const std::function<void()>& step)
{
    CMainFrame* frame = g_app->GetMainFrame();
    const auto start = std::chrono::steady_clock::now();
    step();
    QCoreApplication::processEvents();
    frame->repaint();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

LONG TopicCount(CTreeExtendedCtrl* tree)
{
    LONG count = 0;
    tree->GetTaskTree()->get_CountTasks(&count);
    return count;
}

void Drive()
{
    CMainFrame* frame = g_app->GetMainFrame();
    CTreeExtendedCtrl* tree = frame ? frame->GetView()->GetTreeExtendedCtrl() : nullptr;
    IFileCommands* files = frame ? frame->GetFileCommands() : nullptr;
    if (!tree || !files || !frame->isVisible()) {
        // The start is not over yet (an event loop of the start itself ran this).
        QTimer::singleShot(20, QCoreApplication::instance(), &Drive);
        return;
    }
    bn::ui::CommandRouter& commands = frame->Router();
    std::vector<double> opens, deletes, undos;
    bool ok = true;
    std::printf("run  open (ms)  select all (ms)  delete (ms)  undo (ms)\n");
    for (int run = 0; run < g_runs; ++run) {
        const double o = TimedMs([&] { files->OpenDocument(bn::com::utf8ToUtf16(g_map.string())); });
        const LONG topics = TopicCount(tree);
        const double s = TimedMs([&] { commands.execute(cmd::SelectAll); });
        const double d = TimedMs([&] { commands.execute(cmd::DeleteTopic); });
        const LONG left = TopicCount(tree);
        const double u = TimedMs([&] { commands.execute(cmd::Undo); });
        const LONG back = TopicCount(tree);
        std::printf("%3d  %9.1f  %15.1f  %11.1f  %9.1f   (%ld topics, %ld after delete, %ld after undo)\n", run + 1,
                    o, s, d, u, long(topics), long(left), long(back));
        std::fflush(stdout);
        ok = ok && left == 0 && back == topics && topics > 0;
        opens.push_back(o);
        deletes.push_back(d);
        undos.push_back(u);
    }
    const double open = bench::Median(opens), remove = bench::Median(deletes), undo = bench::Median(undos);
    std::printf("medians: open %.1f ms, delete all %.1f ms, undo %.1f ms\n", open, remove, undo);
    std::printf("delete all %.2fx the open (goal 1: %s), undo %.2fx the open (goal 1: %s)%s\n", remove / open,
                bench::Verdict(remove <= open), undo / open, bench::Verdict(undo <= open),
                ok ? "" : "; the topics did not all go and come back: FAULT");
    g_status = ok ? 0 : 1;
    QCoreApplication::exit(0);
}

// Runs once the program's QApplication exists: the drive starts when the event loop does.
void ScheduleDrive()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &Drive, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv)
{
    const int topics = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
    g_runs = argc > 2 ? std::max(bench::kMinRuns, std::atoi(argv[2])) : bench::kMinRuns;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path root = MakePrivateEnvironment("bench_edits");
    if (root.empty()) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("BN_PROGRAM_DIR", folder.c_str(), 1);
    const bool flat = argc > 3 && std::string(argv[3]) == "flat";
    g_map = BuildBenchMap(folder, root, topics, flat ? MapShape::Flat : MapShape::Tree);
    if (g_map.empty()) {
        std::fprintf(stderr, "bench: cannot build the map of %d topics\n", topics);
        return 1;
    }
    AnswerNo answers;
    bn::ui::MessageBoxes* previous = bn::ui::installMessageBoxes(&answers);
    qAddPreRoutine(&ScheduleDrive);
    {
        CBrennic_CApp app;
        g_app = &app;
        char name[] = "Brennic";
        char* args[] = {name, nullptr};
        if (app.Run(1, args) != 0) g_status = 1;
        g_app = nullptr;
    }
    bn::ui::installMessageBoxes(previous);
    fs::remove_all(root);
    return g_status;
}
