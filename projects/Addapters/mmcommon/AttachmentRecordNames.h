// The names of the MindManager attachments a branch's tasks hold records of: in step the records
// follow MindManager's edits, so once MindManager is gone they name what a map written from the
// program's tree cannot carry, attachments added there since the map came over too.
#pragma once
#include "typelib/Brennic.h"

#include <string>
#include <vector>

// In document order, the top task's first.
std::vector<std::u16string> AttachmentRecordNames(ITask* top);
