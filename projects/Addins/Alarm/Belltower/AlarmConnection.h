#pragma once
#include "typelib/Brennic.h"

// The host an alarm add-in object is connected to, shared with its two commands: the program may
// keep a command after the add-in disconnected, and a command then acts on nothing. The host is
// held without a reference of its own (it outlives the add-in).
struct AlarmConnection {
    IDocumentData* host = nullptr;
};
