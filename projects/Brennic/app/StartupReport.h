// A measuring aid for the start-up benchmark: when BN_REPORT_FIRST_PAINT names a file, the first
// paint of the main view once the start is over (the window is up and a map given on the command
// line is open) writes the wall-clock time (nanoseconds since the epoch) and the process's peak
// memory (kB) into it and ends the program. Without the variable nothing happens.
#pragma once

// Called once the start is over, just before the event loop runs: paints from now on count, and
// every window is asked to paint again so that one comes even when nothing changed.
void ArmFirstPaintReport();
void ReportFirstPaint();
