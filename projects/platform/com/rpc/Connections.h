// The process's open channels, and the event loop that watches them.
#pragma once
#include "platform/com/rpc/Connection.h"

#include <memory>
#include <vector>

namespace bn::com::rpc::connections {

// Keeps the connection while its channel is open and has the event loop watch it.
void add(const std::shared_ptr<Connection>& c);
void remove(int fd);
std::vector<std::shared_ptr<Connection>> all();
// Frames are buffered that nothing is serving, or wait to be sent: the event loop serves the
// channel soon. False when there is no event loop to do it.
bool serviceSoon(int fd);
// A local server's client released something or went away: asks the event loop whether to end.
void serverMayExit();
// The client of this local server went away (its channel closed); `duringCall` when a call of it
// was still being served.
void clientLeft(bool duringCall);
// The channel to process `peer` closed without this process closing it.
void peerLeft(pid_t peer);

} // namespace bn::com::rpc::connections
