// The process's open channels, and the event loop that watches them.
#pragma once
#include "platform/com/rpc/Connection.h"

#include <memory>
#include <sys/types.h>
#include <vector>

namespace bn::com::rpc::connections {

// Keeps the connection while its channel is open and has the event loop watch it.
void add(const std::shared_ptr<Connection>& c);
void remove(int fd);
std::vector<std::shared_ptr<Connection>> all();
// Frames are buffered that nothing is serving, or wait to be sent: the event loop serves the
// channel soon. False when there is no event loop to do it.
bool serviceSoon(int fd);
// A local server's client (or a process it was introduced to) released something or went away:
// asks the event loop whether to end. Nothing in a program that serves no client.
void serverMayExit();
// A token for a channel this process makes between two of its peers, unique in the process.
uint32_t nextIntroductionToken();
// The id of an object of this process exported on one more channel: the same on every channel
// while it is exported on any, a new one after that (ids are never given twice); 0 when every id
// was used. exportGone: one channel fewer exports it.
uint32_t exportId(IUnknown* identity);
void exportGone(IUnknown* identity);
// The proxy manager of object `id` of process `pid` on a channel other than `except`; nullptr when
// this process has none (or `pid` is 0, unknown).
RemoteObject* findImport(pid_t pid, uint32_t id, const Connection* except);
// The client of this local server went away (its channel closed); `duringCall` when a call of it
// was still being served.
void clientLeft(bool duringCall);
// The channel to process `peer` closed without this process closing it.
void peerLeft(pid_t peer);

} // namespace bn::com::rpc::connections
