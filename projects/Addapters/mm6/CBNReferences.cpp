#include "Addapters/mm6/CBNReferences.h"

namespace
{

TopicRegistry<IMm6Document>& DeliverableTies()
{
    static TopicRegistry<IMm6Document> ties;
    return ties;
}

} // namespace

CBNReferences::CBNReferences() : MmReferences<Mm6Traits>(DeliverableTies(), true) {}
