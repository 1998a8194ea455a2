// What a save would leave out: the file the open document came from may hold more than its topics
// (a MindManager map's relationships, floating topics, pictures), kept by the adapter that read it
// (IKeptSourceContent). A file written by another adapter is written from the topics alone, and the
// user is told what it lacks: the program asks before it writes, bndoc says so as it converts.
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <optional>
#include <string>
#include <vector>

struct SourceLeftOut {
    std::u16string source; // what the document came from ("plan.mmap")
    std::u16string what;   // "3 relationships, 1 floating topic and the map's styles"
};

// What the adapters other than `writer` keep of the document's source that a file `writer` writes
// leaves out; nothing when none keeps anything (or only `writer` itself, which writes it whole).
std::optional<SourceLeftOut> LeftOutBySave(IBNAdapter* writer,
                                           const std::vector<bn::com::CComPtr<IBNAdapter>>& adapters);
