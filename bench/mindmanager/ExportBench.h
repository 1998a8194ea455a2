// The export of a map through the MindManager 6 adapter into the map editor stand-in program
// (bnmindmanager beside the benchmark), once with the stand-in's window shown and once hidden.
#pragma once
#include <string>

struct ExportFigures {
    double hiddenMs = 0, visibleMs = 0; // medians
    std::string skipped;                // why nothing was measured, or empty
};

// `runs` exports of a map of `topics` captions (ten subtopics a parent) in each mode, in turn. The
// registry and settings folders must be the benchmark's own.
ExportFigures TimeExports(int topics, int runs);
