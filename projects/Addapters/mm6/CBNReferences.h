// The ties between the program's tasks and MindManager 6 topics, one set for the whole deliverable:
// every adapter object of it uses the same ties, and misses are reported in the diagnostic log.
#pragma once
#include "Addapters/mm6/Mm6Traits.h"
#include "Addapters/mmcommon/MmReferences.h"

class CBNReferences : public MmReferences<Mm6Traits>
{
  public:
    CBNReferences();
};
