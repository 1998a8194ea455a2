/*
 * Times a step and reads its memory from /proc/self/status, and gives the document benchmarks a
 * private registry with BNXmlAdapter.so registered in it. Calls go in order: prepareAdapter sets
 * the environment, registers the adapter and starts COM; connectAdapter then makes a host and an
 * adapter as often as needed; finish ends COM and deletes the folder. measure resets the peak
 * before reading the starting size, so growth is the step's own; median keeps the first run's
 * memory and the median of all runs' times.
 */
#include "BenchSupport.h"

#include "BenchMedian.h"

#include "platform/com/Activation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

// Lets the peak resident size start again from the current one.
void resetPeak()
{
    // Writing 5 to clear_refs sets VmHWM back to the current VmRSS.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

Measure measure(const std::function<void()>& step, bool fromTrimmedHeap)
{
    if (fromTrimmedHeap) malloc_trim(0);
    // The peak is reset before the start size is read: with 100,000 KB resident at the start and a
    // peak of 140,000 KB, growth is 40,000 KB.
    resetPeak();
    const long startKb = statusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
    Measure m;
    m.ms = std::chrono::duration<double, std::milli>(end - start).count();
    m.peakKb = statusKb("VmHWM:");
    m.growthKb = m.peakKb - startKb;
    return m;
}

Measure median(int runs, const std::function<void()>& step)
{
    Measure result = measure(step);
    std::vector<double> times{result.ms};
    // Later runs skip the trim and only their times are kept, so three runs of 10, 12 and 11 ms
    // give 11 ms.
    for (int i = 1; i < runs; ++i)
        times.push_back(measure(step, false).ms);
    result.ms = bench::Median(times);
    return result;
}

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

void check(HRESULT hr, const char* what)
{
    if (FAILED(hr)) die(std::string(what) + " failed");
}

fs::path prepareAdapter(const char* name)
{
    std::string tmpl = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) die("cannot create a temporary folder");
    const fs::path dir(tmpl);
    setenv("BN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    // The machine's keys too: the adapter's registration writes there, and programs started on the
    // way read their add-ins from there. Their settings, logs and locks stay in the folder as well.
    setenv("BN_MACHINE_REGISTRY_DIR", (dir / "machine").c_str(), 1);
    for (const char* name : {"config", "data", "state", "runtime"}) fs::create_directories(dir / name);
    // The XDG base directory rules expect the runtime folder to be open to its owner alone.
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    const fs::path component = fs::read_symlink("/proc/self/exe").parent_path() / "BNXmlAdapter.so";
    void* module = dlopen(component.c_str(), RTLD_NOW);
    if (!module) die(dlerror());
    const auto registerServer = reinterpret_cast<PFN_DllRegisterServer>(dlsym(module, "DllRegisterServer"));
    CoInitialize(nullptr);
    // A module without DllRegisterServer counts as E_FAIL, so the run stops with the same message.
    check(registerServer ? registerServer() : E_FAIL, "registering BNXmlAdapter.so");
    return dir;
}

void connectAdapter(bn::com::CComPtr<HeadlessDocumentData>& host, bn::com::CComPtr<IBNAdapter>& adapter)
{
    check(bn::com::createObject(&host), "creating the host");
    check(adapter.CoCreateInstance(u"BNXmlAdapter.XmlAdapter.1", nullptr, CLSCTX_INPROC_SERVER),
          "creating the adapter");
    adapter->Connect(host);
}

void finish(const fs::path& dir)
{
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
