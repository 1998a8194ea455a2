// A number for the system clipboard's content as the current pass of the event loop sees it.
// Asking the clipboard what it holds is a round trip to the display server, several for one question
// on X11 (has it text? a picture? HTML?), and the update handlers ask for every command they show on
// every idle pass, and again whenever a pane changes: at the start of the program that is over a
// hundred round trips before the window first paints. An answer derived from the clipboard may be
// kept for as long as this number stays the same. It changes when the clipboard changes, and when
// the event loop next gets control (another program may have changed the clipboard meanwhile).
#pragma once
#include <cstdint>

namespace bn::ui
{

std::uint64_t clipboardGeneration();

} // namespace bn::ui
