// Maps to look at: a small project plan that shows every kind of cell, or a large generated map.
#pragma once
#include "platform/com/Types.h"

class CTaskTree;

// A project plan of about forty topics: levels, priorities, progress, notes, links, attachments,
// a long caption that wraps, a locked and a collapsed branch.
void BuildSampleMap(CTaskTree* tree);
// `count` topics in three levels: 30 at the top, the rest spread below them.
void BuildLargeMap(CTaskTree* tree, LONG count);
