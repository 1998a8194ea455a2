#include "platform/com/Metadata.h"

#include <mutex>
#include <vector>

namespace bn::com {

namespace {
std::vector<const InterfaceInfo*>& table()
{
    static std::vector<const InterfaceInfo*> t;
    return t;
}
std::mutex& tableMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

void registerInterfaceInfo(const InterfaceInfo* info)
{
    std::lock_guard lock(tableMutex());
    for (const InterfaceInfo* known : table())
        if (*known->iid == *info->iid)
            return; // the same library can be loaded by several modules; the first description wins
    table().push_back(info);
}

const InterfaceInfo* findInterfaceInfo(REFIID iid)
{
    std::lock_guard lock(tableMutex());
    for (const InterfaceInfo* known : table())
        if (*known->iid == iid)
            return known;
    return nullptr;
}

} // namespace bn::com
