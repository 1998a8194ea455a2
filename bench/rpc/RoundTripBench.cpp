// bench_roundtrip [--runs N] [--calls N]: what one cross-process call costs. The server is the
// MindManager stand-in (bnmindmanager beside this program) in its own process, serving through its
// Qt event loop as it does for the adapters; this side has the program's event loop in place too. Each figure is the median of RUNS rounds (at least 5)
// of CALLS repetitions, in microseconds:
//   the floor: two processes passing a 64-byte message to and fro on a socket pair, each reading
//     its end without sleeping until the other's message is there: the least a round trip between
//     processes costs (and, for scale, the same with each side asleep in poll() until it comes);
//   a call: a property read of the application (one round trip);
//   a topic fetched: a subtopic taken from its collection as IDispatch, asked for its topic
//     interface and let go (what a walk over a map's topics does for each topic);
//   a topic read: the same, and its text read.
// Goal: a call within 2 times the floor (the message is framed, read, checked, dispatched to the
// object and its answer framed; the server also serves its window).
#include "BenchFolder.h"
#include "BenchMedian.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/rpc/Traffic.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/registry/Key.h"
#include "typelib/MindManager.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr double kGoal = 2; // a call, times the floor

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bench_roundtrip: %s\n", what.c_str());
    std::exit(1);
}

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) die(std::string(what) + " failed");
}

// Reads `size` bytes; `spin`: without sleeping, else asleep in poll() until they come.
bool readWhole(int fd, char* into, size_t size, bool spin)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into + got, size - got, MSG_DONTWAIT);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return false;
        } else if (!spin) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, -1);
        }
    }
    return true;
}

// Microseconds of one exchange between two processes on a socket pair, the median of `runs`.
double socketFloorUs(int runs, int calls, bool spin)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) die("socketpair");
    const pid_t child = fork();
    if (child < 0) die("fork");
    char message[64] = {};
    if (child == 0) {
        ::close(pair[0]);
        while (readWhole(pair[1], message, sizeof message, spin))
            if (::send(pair[1], message, sizeof message, MSG_NOSIGNAL) != ssize_t(sizeof message)) break;
        _exit(0);
    }
    ::close(pair[1]);
    const double ms = bench::MedianMs(runs, [&] {
        for (int i = 0; i < calls; ++i) {
            if (::send(pair[0], message, sizeof message, MSG_NOSIGNAL) != ssize_t(sizeof message) ||
                !readWhole(pair[0], message, sizeof message, spin))
                die("the socket pair broke");
        }
    });
    ::close(pair[0]);
    waitpid(child, nullptr, 0);
    return ms * 1000 / calls;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = bench::kMinRuns, calls = 20000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(bench::kMinRuns, std::atoi(argv[++i]));
        else if (arg == "--calls" && i + 1 < argc)
            calls = std::max(100, std::atoi(argv[++i]));
        else
            die("usage: bench_roundtrip [--runs N] [--calls N]");
    }
    const fs::path server = fs::read_symlink("/proc/self/exe").parent_path() / "bnmindmanager";
    if (!fs::exists(server)) die("no " + server.string());

    // Registry, settings, the diagnostic log and its lock: the benchmark's own, also for the stand-in.
    const fs::path dir = bench::MakePrivateFolder("bench_roundtrip");
    if (dir.empty()) die("cannot create a temporary folder");

    const double floorUs = socketFloorUs(runs, calls, true);
    const double asleepUs = socketFloorUs(runs, calls, false);

    CoInitialize(nullptr);
    QCoreApplication qt(argc, argv);
    bn::com::rpc::QtEventLoop loop;
    {
        bn::reg::Key key;
        if (key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" +
                                              bn::com::guidToString(CLSID_Mm6Application) + u"\\LocalServer32") !=
                ERROR_SUCCESS ||
            key.setString(u"", bn::com::utf8ToUtf16(server.string())) != ERROR_SUCCESS)
            die("cannot register the stand-in");
    }
    double callUs = 0, fetchUs = 0, readUs = 0;
    bn::com::rpc::Traffic perFetch;
    {
        CComPtr<IMm6Application> app;
        check(CoCreateInstance(CLSID_Mm6Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm6Application,
                               reinterpret_cast<void**>(&app)),
              "starting the stand-in");
        CComPtr<IMmDocuments> documents;
        check(app->get_Documents(VARIANT_FALSE, &documents), "Documents");
        CComPtr<IDispatch> added;
        check(documents->Add(VARIANT_FALSE, &added), "adding a map");
        CComPtr<IMm6Document> map;
        check(added->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&map)), "the map");
        CComPtr<IMm6Topic> central;
        check(map->get_CentralTopic(&central), "the central topic");
        for (int i = 0; i < 10; ++i) {
            CComPtr<IMm6Topic> topic;
            check(central->AddSubTopic(CComBSTR(u"Topic"), &topic), "adding a topic");
        }
        CComPtr<IMmTopics> subtopics;
        check(central->get_SubTopics(&subtopics), "the subtopics");

        callUs = bench::MedianMs(runs, [&] {
            VARIANT_BOOL visible = VARIANT_FALSE;
            for (int i = 0; i < calls; ++i) check(app->get_Visible(&visible), "Visible");
        }) * 1000 / calls;
        const auto fetch = [&](int i, bool read) {
            CComPtr<IDispatch> item;
            check(subtopics->get_Item(1 + i % 10, &item), "a subtopic");
            CComPtr<IMm6Topic> topic;
            check(item->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic)), "its topic interface");
            if (read) {
                CComBSTR text;
                check(topic->get_Text(&text), "its text");
            }
        };
        const bn::com::rpc::Traffic before = bn::com::rpc::traffic();
        fetchUs = bench::MedianMs(runs, [&] {
            for (int i = 0; i < calls; ++i) fetch(i, false);
        }) * 1000 / calls;
        perFetch = bn::com::rpc::traffic() - before;
        readUs = bench::MedianMs(runs, [&] {
            for (int i = 0; i < calls; ++i) fetch(i, true);
        }) * 1000 / calls;
        app->Quit();
    }
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);

    const double fetches = double(runs) * calls;
    std::printf("bench_roundtrip: %d rounds of %d, medians\n", runs, calls);
    std::printf("  %-40s %8.2f us\n", "floor: a message to and fro", floorUs);
    std::printf("  %-40s %8.2f us  %5.2fx floor\n", "the same, each side asleep till it comes", asleepUs,
                asleepUs / floorUs);
    std::printf("  %-40s %8.2f us  %5.2fx floor (goal <= %.0fx: %s)\n", "a call", callUs, callUs / floorUs, kGoal,
                bench::Verdict(callUs <= kGoal * floorUs));
    std::printf("  %-40s %8.2f us  %5.2fx floor; round trips %.2f, releases %.2f, socket writes %.2f\n",
                "a topic fetched (item, interface, let go)", fetchUs, fetchUs / floorUs,
                perFetch.roundTrips() / fetches, perFetch.releases / fetches, perFetch.sends / fetches);
    std::printf("  %-40s %8.2f us  %5.2fx floor\n", "a topic read (fetched, its text)", readUs, readUs / floorUs);
    return 0;
}
