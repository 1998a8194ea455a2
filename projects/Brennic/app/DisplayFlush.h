// Sends the requests the program has made of the windowing system so far, without waiting for it
// (X11); nothing elsewhere.
#pragma once

void FlushDisplayRequests();
