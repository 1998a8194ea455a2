#pragma once

// Whether fonts and colours travel with the topics, read afresh at each transfer: on when
// HKLM "SOFTWARE\BN\Brennic" "SyncFont" cannot be read, else only for the exact text "TRUE".
bool ReadSyncFont();

// While one lives (on this thread), ReadSyncFont gives the value read when the first was made: a
// write of a whole map is one transfer, and reading the registry once a topic costs more than the
// rest of an unchanged topic's work.
class SyncFontHeld
{
  public:
    SyncFontHeld();
    ~SyncFontHeld();
    SyncFontHeld(const SyncFontHeld&) = delete;
    SyncFontHeld& operator=(const SyncFontHeld&) = delete;
};
