// What a save would leave out: the file the open document came from may hold more than its topics
// (a MindManager map's relationships, floating topics, pictures), kept by the adapter that read it
// (IKeptSourceContent), and the file written may hold less than the topics (a bare native document
// keeps no attachment contents), as its adapter says (IFileLeavesOut). A file written by another
// adapter is written from the topics alone, and the user is told what it lacks: the program asks
// before it writes, bndoc says so as it converts.
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SourceLeftOut {
    std::u16string source; // what the document came from ("plan.mmap")
    std::u16string what;   // "3 relationships, 1 floating topic and the map's styles"
};

// What a file `writer` writes at `path` from `document` (named `documentName`) leaves out: what the
// adapters other than `writer` keep of the document's source (`writer` itself writes that whole),
// and what `writer`'s file cannot hold of the document; nothing when it leaves out nothing.
std::optional<SourceLeftOut> LeftOutBySave(IBNAdapter* writer, std::u16string_view path, IDocumentData* document,
                                           std::u16string_view documentName,
                                           const std::vector<bn::com::CComPtr<IBNAdapter>>& adapters);
