// What this process has sent over its channels since it started, by kind: benchmarks count the
// round trips of an operation with it (take it before and after, subtract).
#pragma once
#include "platform/com/Types.h"

#include <cstdint>

namespace bn::com::rpc {

struct Traffic {
    uint64_t calls = 0;           // calls of an interface's own members, each a round trip
    uint64_t queryInterfaces = 0; // QueryInterface asked of the peer, each a round trip
    uint64_t dispatchCalls = 0;   // Invoke and GetIDsOfNames, each a round trip
    uint64_t releases = 0;        // release messages (one-way)
    uint64_t served = 0;          // calls of the peer served here (callbacks while waiting, or a server's work)
    uint64_t sends = 0;           // writes to the sockets (a message may take several, several may share one)

    uint64_t roundTrips() const { return calls + queryInterfaces + dispatchCalls; }
    Traffic operator-(const Traffic& o) const
    {
        return {calls - o.calls,       queryInterfaces - o.queryInterfaces, dispatchCalls - o.dispatchCalls,
                releases - o.releases, served - o.served,                   sends - o.sends};
    }
};

BN_COM_API Traffic traffic();

namespace detail {
// Counted by the channel code.
Traffic& trafficCounts();
} // namespace detail

} // namespace bn::com::rpc
