// A measuring aid for the start-up benchmark: when BN_REPORT_FIRST_PAINT names a file, the first
// paint of the main view once the start is over (the window is up and a map given on the command
// line is open) writes, once that paint of the window is done, the wall-clock time (nanoseconds
// since the epoch), the process's peak memory (kB) and its processor time (microseconds, all
// threads) into it and ends the program. Without the variable nothing happens.
#pragma once

class QWidget;

// Called once the start is over, just before the event loop runs: paints from now on count, and the
// main view (the map) is asked to paint again so that one comes even when nothing changed.
void ArmFirstPaintReport(QWidget* view);
void ReportFirstPaint();
