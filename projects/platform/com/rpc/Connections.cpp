#include "platform/com/rpc/Connections.h"

#include "platform/com/rpc/EventLoop.h"
#include "platform/com/rpc/LocalServer.h"

#include <map>
#include <vector>

namespace bn::com::rpc {

namespace {
EventLoop* g_loop = nullptr;
bool g_userControl = false;
bool g_clientGone = false;
bool g_servesClient = false; // a local server: its channel to its client is open or was
std::function<void()>& clientGoneHandler()
{
    static std::function<void()> handler;
    return handler;
}

struct PeerGoneHandler {
    DWORD cookie;
    std::function<void(pid_t)> handler;
};
std::vector<PeerGoneHandler>& peerGoneHandlers()
{
    static std::vector<PeerGoneHandler> handlers;
    return handlers;
}
DWORD g_nextPeerGoneCookie = 1;

std::map<int, std::shared_ptr<Connection>>& table()
{
    static std::map<int, std::shared_ptr<Connection>> t;
    return t;
}
} // namespace

namespace connections {

void add(const std::shared_ptr<Connection>& c)
{
    table()[c->fd()] = c;
    if (c->role() == Connection::Role::Server) g_servesClient = true;
    if (g_loop) g_loop->watchChannel(c->fd());
}

void remove(int fd)
{
    auto it = table().find(fd);
    if (it == table().end()) return;
    if (g_loop) g_loop->unwatchChannel(fd);
    const std::shared_ptr<Connection> keep = std::move(it->second); // may be the last owner
    table().erase(it);
}

std::vector<std::shared_ptr<Connection>> all()
{
    std::vector<std::shared_ptr<Connection>> list;
    for (const auto& [fd, c] : table()) list.push_back(c);
    return list;
}

bool serviceSoon(int fd) { return g_loop && g_loop->serviceSoon(fd); }

void clientLeft(bool duringCall)
{
    g_clientGone = true;
    if (!duringCall) return; // nothing is shown for it
    // A copy: the handler may replace itself.
    if (const std::function<void()> handler = clientGoneHandler()) handler();
}

void serverMayExit()
{
    // A program that serves no client decides for itself when it ends.
    if (g_loop && g_servesClient) g_loop->serverMayExit();
}

namespace {
struct ExportedObject {
    uint32_t id;
    size_t channels;
};
std::map<IUnknown*, ExportedObject>& exportedObjects()
{
    // Never destroyed: connections still open at exit let go of their exports after statics die.
    static auto* objects = new std::map<IUnknown*, ExportedObject>;
    return *objects;
}
uint32_t g_nextExportId = 1;
} // namespace

uint32_t exportId(IUnknown* identity)
{
    auto [it, added] = exportedObjects().try_emplace(identity, ExportedObject{0, 0});
    if (added) {
        if (g_nextExportId == 0) {
            exportedObjects().erase(it);
            return 0;
        }
        it->second.id = g_nextExportId++;
    }
    ++it->second.channels;
    return it->second.id;
}

void exportGone(IUnknown* identity)
{
    auto it = exportedObjects().find(identity);
    if (it != exportedObjects().end() && --it->second.channels == 0) exportedObjects().erase(it);
}

RemoteObject* findImport(pid_t pid, uint32_t id, const Connection* except)
{
    if (pid == 0) return nullptr;
    for (const auto& [fd, c] : table())
        if (c.get() != except && c->isOpen() && c->peerPid() == pid)
            if (RemoteObject* found = c->findImport(id)) return found;
    return nullptr;
}

uint32_t nextIntroductionToken()
{
    static uint32_t next = 0;
    if (++next == 0) ++next;
    return next;
}

void peerLeft(pid_t peer)
{
    // A copy: a handler may add or remove handlers.
    const std::vector<PeerGoneHandler> handlers = peerGoneHandlers();
    for (const PeerGoneHandler& h : handlers)
        h.handler(peer);
}

} // namespace connections

DWORD addPeerGoneHandler(std::function<void(pid_t)> handler)
{
    const DWORD cookie = g_nextPeerGoneCookie++;
    peerGoneHandlers().push_back({cookie, std::move(handler)});
    return cookie;
}

void removePeerGoneHandler(DWORD cookie)
{
    auto& handlers = peerGoneHandlers();
    std::erase_if(handlers, [cookie](const PeerGoneHandler& h) { return h.cookie == cookie; });
}

void setEventLoop(EventLoop* loop)
{
    // Releases held for the old loop's next turn go now: the new loop knows nothing of them. (A copy
    // of the table: a channel found broken meanwhile leaves it.)
    for (const std::shared_ptr<Connection>& c : connections::all()) c->sendReleases();
    if (g_loop)
        for (const auto& [fd, c] : table()) g_loop->unwatchChannel(fd);
    g_loop = loop;
    if (g_loop)
        for (const auto& [fd, c] : table()) {
            g_loop->watchChannel(fd);
            g_loop->serviceSoon(fd); // frames may wait in the channel's buffer already
        }
}

void serviceChannel(int fd)
{
    auto it = table().find(fd);
    if (it == table().end()) return;
    const std::shared_ptr<Connection> c = it->second; // the table may drop it while it serves
    c->service();
}

void setUserControl(bool on) { g_userControl = on; }

bool clientGone() { return g_clientGone; }
void setClientGoneHandler(std::function<void()> handler) { clientGoneHandler() = std::move(handler); }
bool userControl() { return g_userControl; }

} // namespace bn::com::rpc
