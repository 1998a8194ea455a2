#include "Addapters/mm6/CBNReferences.h"

namespace
{

// Never destroyed: ties left at the process's end hold proxies of a MindManager process, whose
// connections may be gone by then.
TopicRegistry<IMm6Document>& DeliverableTies()
{
    static auto* ties = new TopicRegistry<IMm6Document>;
    return *ties;
}

} // namespace

CBNReferences::CBNReferences() : MmReferences<Mm6Traits>(DeliverableTies(), true) {}
