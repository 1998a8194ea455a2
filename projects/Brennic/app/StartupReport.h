// A measuring aid for the start-up benchmark: when BN_REPORT_FIRST_PAINT names a file, the first
// paint of the main view writes the wall-clock time (nanoseconds since the epoch) and the process's
// peak memory (kB) into it and ends the program. Without the variable nothing happens.
#pragma once

void ReportFirstPaint();
