// Starting a local server: a process of its own, detached from its client, with one end of a
// fresh socket pair as its channel.
#pragma once
#include "platform/com/Unknown.h"

#include <string>
#include <sys/types.h>

namespace bn::com::rpc {

// Starts `program` with -Embedding and the channel's descriptor in BN_COM_CHANNEL_FD, never
// through a shell. The server runs in a session of its own and is no child of this process, so it
// outlives its client when it has a window. It inherits no descriptor of the client but its end of
// the channel: standard input and output are /dev/null, standard error is the client's terminal
// when the client has one, else the servers' log (stateFolder()/brennic/LocalServers.log, started
// afresh beyond 1 MiB). Gives this side's end of the channel and the pid.
bool startServer(const std::string& program, int& fd, pid_t& pid);

// Starts `program` and creates the class's object in it (the client half of the handshake).
HRESULT createServerInstance(const std::string& program, REFCLSID clsid, REFIID riid, void** ppv);

} // namespace bn::com::rpc
