// The export of a map through the MindManager 6 adapter into the map editor stand-in program
// (bnmindmanager beside the benchmark), once with the stand-in's window shown and once hidden.
#pragma once
#include <string>

#include <vector>

struct ExportFigures {
    double hiddenMs = 0, visibleMs = 0;  // medians
    double ratio = 0; // the median of each run's shown export over the hidden one just before it
    double hiddenCpuMs = 0, visibleCpuMs = 0; // the stand-in's processor time meanwhile, medians
    std::vector<double> hidden, visible; // every run, in order
    std::string skipped;                 // why nothing was measured, or empty
};

// `runs` exports of a map of `topics` captions (ten subtopics a parent) in each mode, in turn, a
// hidden one first: each run is a pair, so that the load of other programs, which comes and goes,
// weighs on both sides of a ratio alike. The registry and settings folders must be the benchmark's own.
ExportFigures TimeExports(int topics, int runs);
