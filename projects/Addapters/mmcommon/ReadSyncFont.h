#pragma once

// Whether fonts and colours travel with the topics, read afresh at each transfer: on when
// HKLM "SOFTWARE\BN\Brennic" "SyncFont" cannot be read, else only for the exact text "TRUE".
bool ReadSyncFont();
