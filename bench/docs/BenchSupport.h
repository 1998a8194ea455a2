// What the document benchmarks share: timing and memory of a step, and BNXmlAdapter.so registered
// into a registry of the benchmark's own and connected to a headless host.
#pragma once
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct Measure {
    double ms = 0;
    long peakKb = 0;   // highest resident size during the step
    long growthKb = 0; // how far above the size at its start
};

// One run of a step. `fromTrimmedHeap`: memory freed by earlier steps first goes back to the system,
// so the peak and growth show what this step needs by itself.
Measure measure(const std::function<void()>& step, bool fromTrimmedHeap = true);
// `runs` runs of a step: the first from a trimmed heap gives the memory figures, the median run the
// time (the later runs meet the step with the heap already grown, as a running program does).
Measure median(int runs, const std::function<void()>& step);

[[noreturn]] void die(const std::string& what);
void check(HRESULT hr, const char* what);

// A temporary folder holding a registry of its own (the user's and the machine's keys) and the XDG
// settings, data, state and runtime folders, with BNXmlAdapter.so (beside this program)
// registered as bnregsvr would; COM is initialised. `name` prefixes the folder.
std::filesystem::path prepareAdapter(const char* name);
// A new headless host and a new adapter connected to it.
void connectAdapter(bn::com::CComPtr<HeadlessDocumentData>& host, bn::com::CComPtr<IBNAdapter>& adapter);
// Ends COM and removes the folder.
void finish(const std::filesystem::path& dir);
