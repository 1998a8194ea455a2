// Giving the heap's free memory back to the system. Reading or closing a large map leaves tens of
// megabytes free in the heap; returning them takes as long as a good part of the read, so it waits
// until the window has shown the map: half a second after the last request, once, on the event loop.
// Without an application object it happens at once.
#pragma once

void TrimHeapSoon();
