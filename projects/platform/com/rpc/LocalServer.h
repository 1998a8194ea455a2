// Out-of-process automation: the server side of a local server and what clients may ask about it.
//
// A program started with -Embedding registers its class objects; the channel to its one client
// comes in BN_COM_CHANNEL_FD:
//
//   DWORD cookie = 0;
//   if (FAILED(CoRegisterClassObject(CLSID_Thing, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie)))
//       return 1;   // started without a channel: end at once
//   ... run the event loop (see EventLoop.h); it ends when the client is done and no window is open
//
// Clients reach local servers through CoCreateInstance/CoGetClassObject with CLSCTX_LOCAL_SERVER.
#pragma once
#include "platform/com/Unknown.h"

#include <chrono>
#include <functional>
#include <sys/types.h>

constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001u); // nested calls too deep

// Takes the channel from the environment (removing the variable), checks it is a stream socket of
// this user and serves `unk`'s class to the client's one creation. Only CLSCTX_LOCAL_SERVER with
// REGCLS_SINGLEUSE is served; CO_E_SERVER_EXEC_FAILURE when the process has no valid channel.
BN_COM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* unk, DWORD clsctx, DWORD flags, DWORD* cookie);
BN_COM_API HRESULT CoRevokeClassObject(DWORD cookie);
// Drops every reference that other processes hold on the object; their later calls fail with
// RPC_E_DISCONNECTED.
BN_COM_API HRESULT CoDisconnectObject(IUnknown* unk, DWORD reserved);

namespace bn::com::rpc {

// Whether the user controls the server process (it has a window): a local server whose objects
// are all released ends only while this is off.
BN_COM_API void setUserControl(bool on);
BN_COM_API bool userControl();

// Whether the client of this local server went away (its channel closed, also by its death).
BN_COM_API bool clientGone();
// Called when the client goes away while a call of it is still being served: a dialog shown for
// that call would otherwise hold the call, and with it the server, forever. The program ends the
// modal loops it entered for the client there; the server then runs down as it does otherwise.
BN_COM_API void setClientGoneHandler(std::function<void()> handler);

// How long a client waits for a started server to answer (default 30 s).
BN_COM_API void setServerStartTimeout(std::chrono::milliseconds timeout);

// Whether another process holds a reference on an object of this one (through any channel: also
// an object this process handed to a server it started). A local server with add-ins in its own
// process ends once this is off, whatever references those still hold.
BN_COM_API bool objectsHeldByPeers();

// The process that serves a proxy, 0 when `unk` is not a proxy for another process.
BN_COM_API pid_t serverProcessId(IUnknown* unk);
// The process at the other end of the channel a proxy came through: the server it belongs to, or
// the client of this local server that handed it over; 0 when `unk` is not a proxy for another
// process.
BN_COM_API pid_t peerProcessId(IUnknown* unk);

// The failures of a call whose peer process has gone (ended, died, or cut its objects off).
inline bool isPeerGone(HRESULT hr) { return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_UNAVAILABLE; }

// Called with the peer's process id when a channel to another process closes without this process
// closing it: the peer ended, died or broke the channel, and the proxies for its objects fail from
// now on. It may run inside a call that was waiting for that peer, so a handler only takes note or
// posts what it does to the event loop. Handlers run in the order they were added; the cookie
// removes one again.
BN_COM_API DWORD addPeerGoneHandler(std::function<void(pid_t)> handler);
BN_COM_API void removePeerGoneHandler(DWORD cookie);

} // namespace bn::com::rpc
