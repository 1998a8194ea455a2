// A measuring aid for the start of the program: when BN_TRACE_START names a file, each step of the
// start writes a line to it: the wall-clock time in nanoseconds since the epoch, the processor time
// of the calling thread in milliseconds, then what was just done. bench_window reads it back against
// the time the program was started. Without the variable a step costs one look at a flag.
#pragma once
#include <string_view>

void TraceStart(std::string_view step);
void TraceStart(std::string_view step, std::u16string_view detail);
