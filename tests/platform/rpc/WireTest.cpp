// The server's side of the wire, driven by hand: every frame that breaks the rules closes the
// channel, and the server runs down and exits normally instead of crashing or reading out of bounds.
#include "RpcFixture.h"

#include "platform/com/Metadata.h"
#include "platform/com/rpc/Frame.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Gives access to the test's own environment, which SetUp copies into the server's.
extern char** environ;

using namespace bn::com::rpc;

namespace rpctest {
namespace {

using Bytes = std::vector<uint8_t>;

// Looks up a method's slot by name in the interface's metadata; if the interface or the name is
// missing, it records a non-fatal failure and returns 0, so the test goes on with a wrong slot.
uint16_t slotOf(const IID& iid, std::string_view member)
{
    const bn::com::InterfaceInfo* info = bn::com::findInterfaceInfo(iid);
    for (uint16_t i = 0; info && i < info->methodCount; ++i)
        if (member == info->methods[i].name) return info->methods[i].slot;
    ADD_FAILURE() << "no member " << member;
    return 0;
}

// finish() must run before the bytes are taken. The frame begins with a four-byte length that does
// not count itself, as the test that sizes a frame by hand shows.
Bytes finished(Writer& w)
{
    w.finish();
    return w.bytes();
}

// Call header order: the frame type set by the Writer, then call id, object id, interface GUID and
// slot. Callers append the arguments after it.
Writer call(uint32_t objectId, const IID& iid, uint16_t slot, uint32_t callId = 1)
{
    Writer w(FrameType::Call);
    w.put(callId);
    w.put(objectId);
    w.putGuid(iid);
    w.put(slot);
    return w;
}

// An Invoke of DISPID 1 on the server object, up to where its arguments begin.
Writer invokeCall(uint32_t objectId, uint32_t args, uint32_t named)
{
    // Slot 6 of any IDispatch-derived vtable is Invoke: it follows the three IUnknown methods and
    // GetTypeInfoCount, GetTypeInfo and GetIDsOfNames.
    Writer w = call(objectId, IID_IRpcServer, 6);
    // Invoke's parameters in order: dispid, the reserved riid (IID_NULL), locale, flags, then the
    // counts of arguments and of named arguments.
    w.put(DISPID(1));
    w.putGuid(IID_NULL);
    w.put(LCID(0));
    w.put(WORD(DISPATCH_METHOD));
    w.put(args);
    w.put(named);
    return w;
}

// Neither a result, nor exception information, nor an argument error is wanted.
Bytes endInvoke(Writer& w)
{
    // Three zero flags, one each for the result, the exception information and the argument error.
    w.put<uint8_t>(0);
    w.put<uint8_t>(0);
    w.put<uint8_t>(0);
    return finished(w);
}

class WireTest : public RpcTest {
protected:
    // Starts the server on a channel of this test's own and answers its Hello.
    void SetUp() override
    {
        int pair[2];
        // CLOEXEC keeps both ends out of any child by default; the child clears the flag on
        // pair[1] alone, just before exec, so only the server's end crosses into it.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        // The server's main reads this variable as the number of the descriptor its channel is on.
        env.push_back("BN_COM_CHANNEL_FD=" + std::to_string(pair[1]));
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string program = serverProgram();
        // A writable array, because argv takes char* rather than const char*.
        char embedding[] = "-Embedding";
        char* argv[] = {const_cast<char*>(program.c_str()), embedding, nullptr};
        pid = fork();
        if (pid == 0) {
            fcntl(pair[1], F_SETFD, 0);
            execve(program.c_str(), argv, envp.data());
            // If exec fails, the child exits at once with 127 instead of going on to run the
            // test's code; waitForExit then sees 127 rather than 0.
            _exit(127);
        }
        // The parent must close its copy of the server's end. Otherwise, when the server closes
        // the channel, reads here would never see end of file and would just wait out the poll
        // timeout.
        close(pair[1]);
        fd = pair[0];

        // Hello carries magic, wire version, class id and interface id. The server answers with a
        // Created frame holding an HRESULT, the object reference kind and the object id, which
        // later calls address through objectId.
        Writer hello(FrameType::Hello);
        hello.put(kHelloMagic);
        hello.put(kWireVersion);
        hello.putGuid(CLSID_RpcTestServer);
        hello.putGuid(IID_IRpcServer);
        send(finished(hello));
        Reader created = receive();
        ASSERT_EQ(created.type(), FrameType::Created);
        HRESULT hr = E_FAIL;
        ObjRefKind kind{};
        ASSERT_TRUE(created.get(hr) && created.get(kind) && created.get(objectId));
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(kind, ObjRefKind::Sender);
    }
    void TearDown() override
    {
        if (fd >= 0) close(fd);
        RpcTest::TearDown();
    }

    // The ASSERT only returns from this helper, so the calling test goes on after a short write,
    // with the failure recorded.
    void send(const Bytes& bytes) { ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The next frame from the server; a reader that is not ok when the channel closed instead.
    Reader receive()
    {
        // Reads exactly size bytes, waiting at most 20 s for each piece. A timeout, a read error
        // or end of file makes it return false.
        auto readAll = [this](void* data, size_t size) {
            auto* p = static_cast<uint8_t*>(data);
            while (size > 0) {
                pollfd pf{fd, POLLIN, 0};
                if (poll(&pf, 1, 20000) <= 0) return false;
                const ssize_t n = read(fd, p, size);
                if (n <= 0) return false;
                p += n;
                size -= size_t(n);
            }
            return true;
        };
        uint32_t size = 0;
        // A length of 0 or above 1 MiB gives a reader that is not ok. The four length bytes are
        // not part of the bytes handed to Reader.
        if (!readAll(&size, sizeof size) || size == 0 || size > (1u << 20)) return Reader();
        Bytes frame(size);
        if (!readAll(frame.data(), size)) return Reader();
        return Reader(std::move(frame));
    }

    // The server's pid, read through a well-formed call: proves the channel still works.
    HRESULT processIdCall(LONG& id)
    {
        // Call id 7 lets the reply be matched to this call; the single byte 1 is the out flag
        // asking for the pid.
        Writer w = call(objectId, IID_IRpcServer, slotOf(IID_IRpcServer, "ProcessId"), 7);
        w.put<uint8_t>(1);
        send(finished(w));
        Reader reply = receive();
        uint32_t callId = 0;
        HRESULT hr = E_FAIL;
        uint8_t hasOuts = 0;
        // Reply layout: call id, HRESULT, then, only on success, a has-outs byte followed by the
        // LONG.
        if (reply.type() != FrameType::Reply || !reply.get(callId) || callId != 7 || !reply.get(hr)) return E_FAIL;
        if (SUCCEEDED(hr) && (!reply.get(hasOuts) || !reply.get(id))) return E_FAIL;
        return hr;
    }

    // Sends what the server takes before it closes the channel: false once it closed.
    bool sendUntilClosed(const Bytes& bytes)
    {
        for (size_t done = 0; done < bytes.size();) {
            // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising
            // SIGPIPE, which would kill the test process. EINTR retries; any other error or a zero
            // count reports the channel closed.
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    // Closes the client's end and waits for the server's exit: its peak resident size in MiB.
    long serverPeakMb()
    {
        // Closing the client's end makes the server see its channel gone and exit. fd is set to -1
        // so TearDown does not close the descriptor a second time.
        close(fd);
        fd = -1;
        long peakKb = -1;
        EXPECT_TRUE(exitedWith(waitForExit(pid, bn::test::kProcessLimit, &peakKb), 0));
        // Whole MiB, truncated: for example, 70000 KB gives 68.
        return peakKb / 1024;
    }

    pid_t pid = 0;
    int fd = -1;
    uint32_t objectId = 0;
};

TEST_F(WireTest, MalformedFramesCloseTheChannel)
{
    // Looked up once and captured by value in the BSTR case.
    const uint16_t bstrSlot = slotOf(IID_IRpcEcho, "EchoBstr");
    struct Case {
        const char* name;
        std::function<Bytes(uint32_t)> frame;
    } cases[] = {
        {"size zero", [](uint32_t) { return Bytes{0, 0, 0, 0}; }},
        {"size beyond the limit", [](uint32_t) {
             // Five bytes: a length one above kMaxFrameSize and a type byte. The server must
             // refuse by the length alone, without waiting for the rest of the frame.
             Bytes b(5);
             const uint32_t size = kMaxFrameSize + 1;
             std::memcpy(b.data(), &size, 4);
             b[4] = uint8_t(FrameType::Call);
             return b;
         }},
        {"unknown frame type", [](uint32_t) { Writer w(FrameType(99)); return finished(w); }},
        {"call header cut short", [](uint32_t) { Writer w(FrameType::Call); w.put(uint32_t(1)); return finished(w); }},
        {"slot beyond the interface", [](uint32_t id) { Writer w = call(id, IID_IRpcEcho, 200); return finished(w); }},
        {"slot of IUnknown on an interface", [](uint32_t id) { Writer w = call(id, IID_IRpcEcho, 1); return finished(w); }},
        {"QueryInterface at another slot", [](uint32_t id) {
             // QueryInterface is slot 0 of IUnknown; a call at slot 1 carrying an interface id
             // must be refused.
             Writer w = call(id, IID_IUnknown, 1);
             w.putGuid(IID_IRpcEcho);
             return finished(w);
         }},
        {"BSTR longer than its frame", [bstrSlot](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, bstrSlot);
             // The BSTR claims a length of 1000 but only one 16-bit unit follows, so reading it
             // would run past the frame.
             w.put(uint32_t(1000));
             w.put(uint16_t('a'));
             return finished(w);
         }},
        {"bytes after the arguments", [](uint32_t id) {
             // ProcessId takes only its out flag, so the extra zero byte after it must close the
             // channel rather than be ignored.
             Writer w = call(id, IID_IRpcServer, slotOf(IID_IRpcServer, "ProcessId"));
             w.put<uint8_t>(1);
             w.put<uint8_t>(0);
             return finished(w);
         }},
        {"objref of no kind", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "EchoUnknown"));
             // A kind byte of 7, then id 1 and the out flag.
             w.put<uint8_t>(7);
             w.put(uint32_t(1));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"objref of object 0", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "EchoUnknown"));
             w.put(ObjRefKind::Sender);
             w.put(uint32_t(0));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"VARIANT by reference outside Invoke", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "EchoVariant"));
             // A by-reference VARIANT holding an 8-byte value. Outside Invoke the server must not
             // take it as a pointer.
             w.put(VARTYPE(VT_BYREF | VT_I4));
             w.put(uint64_t(0x1000));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"array counting more elements than its frame holds", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "CountArray"));
             // Count 0x7FFFFFF0 (2147483632) with lower bound 0 but no elements in the frame: the
             // count must be checked against the remaining bytes before anything is allocated.
             w.put(uint32_t(0x7FFFFFF0));
             w.put(LONG(0));
             w.put(VARTYPE(VT_EMPTY));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"array whose upper bound is no LONG", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "CountArray"));
             w.put(uint32_t(2));
             // Two elements from lower bound 0x7FFFFFFF: the upper bound would be 0x7FFFFFFF + 1,
             // which does not fit in a LONG.
             w.put(LONG(0x7FFFFFFF));
             w.put(VARTYPE(VT_EMPTY));
             w.put(VARTYPE(VT_EMPTY));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"arrays nested deeper than the limit", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "CountArray"));
             w.put(uint32_t(1));
             w.put(LONG(0));
             // Forty nested one-element arrays of VARIANT, each with lower bound 0.
             for (int depth = 0; depth < 40; ++depth) {
                 w.put(VARTYPE(VT_ARRAY | VT_VARIANT));
                 w.put(uint32_t(1));
                 w.put(LONG(0));
             }
             w.put(VARTYPE(VT_EMPTY));
             w.put<uint8_t>(1);
             return finished(w);
         }},
        {"Invoke argument of no kind", [](uint32_t id) {
             Writer w = invokeCall(id, 1, 0);
             // 3 is not a kind of Invoke argument the server accepts.
             w.put<uint8_t>(3);
             w.put(VARTYPE(VT_I4));
             w.put(LONG(1));
             return endInvoke(w);
         }},
        {"Invoke reference to nothing", [](uint32_t id) {
             Writer w = invokeCall(id, 1, 0);
             w.put<uint8_t>(1);        // a typed reference...
             w.put(VARTYPE(VT_EMPTY)); // ...to a value of no type
             return endInvoke(w);
         }},
        {"block and its length disagree", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "SetBlock"));
             // A block of length 2 holding two bytes, then 4096 as the size argument, which
             // disagrees with it.
             w.put(uint32_t(2));
             w.put(uint16_t(0x4142));
             w.put(uint32_t(4096));
             return finished(w);
         }},
        {"out flag neither 0 nor 1", [](uint32_t id) {
             Writer w = call(id, IID_IRpcEcho, slotOf(IID_IRpcEcho, "EchoBool"));
             // The value is VARIANT_TRUE, a valid one, so only the out flag of 2 is at fault.
             w.put(VARIANT_BOOL(-1));
             w.put<uint8_t>(2);
             return finished(w);
         }},
        {"Invoke naming more arguments than it has", [](uint32_t id) {
             // One argument but two named ones; the frame ends right after the counts.
             Writer w = invokeCall(id, 1, 2);
             return finished(w);
         }},
        {"reply to no call", [](uint32_t) {
             Writer w(FrameType::Reply);
             // Call id 5 was never sent by the server.
             w.put(uint32_t(5));
             w.put(S_OK);
             return finished(w);
         }},
        {"release of more than was given", [](uint32_t id) {
             Writer w(FrameType::Release);
             w.put(id);
             // Five references released where the client was given one.
             w.put(uint32_t(5));
             return finished(w);
         }},
        {"release of nothing", [](uint32_t id) {
             Writer w(FrameType::Release);
             w.put(id);
             w.put(uint32_t(0));
             return finished(w);
         }},
        {"bye with a payload", [](uint32_t) { Writer w(FrameType::Bye); w.put<uint8_t>(0); return finished(w); }},
        {"created sent by the client", [](uint32_t) { Writer w(FrameType::Created); w.put(S_OK); return finished(w); }},
        {"hello with another magic", [](uint32_t) {
             Writer w(FrameType::Hello);
             w.put(uint32_t(0x12345678));
             w.put(kWireVersion);
             w.putGuid(CLSID_RpcTestServer);
             w.putGuid(IID_IRpcServer);
             return finished(w);
         }},
    };
    // Case 0 uses the server started by gtest's own SetUp; each later case starts a new one, since
    // every case ends with the server gone and the channel closed.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (i > 0) SetUp(); // a fresh server for every case
        ASSERT_GE(fd, 0);
        send(cases[i].frame(objectId));
        EXPECT_FALSE(receive().ok()) << "the channel stayed open";
        // Besides closing the channel, the server must end with status 0: a crash or a signal
        // fails this.
        EXPECT_TRUE(exitedWith(waitForExit(pid), 0));
        // Resetting fd keeps TearDown and the next SetUp from closing a descriptor that is already
        // closed.
        close(fd);
        fd = -1;
    }
}

// A frame of 64 MiB holding an array of 32 million empty values (two bytes each there, sixteen in
// memory): refused before the array is made, and the server holding it stays under twice its size.
TEST_F(WireTest, AFrameMakesLittleMoreInMemoryThanItsOwnSize)
{
    // 32 Mi elements × 2 bytes each on the wire = 67108864 bytes, 64 MiB. As 16-byte VARIANTs they
    // would take 512 MiB.
    constexpr uint32_t kCount = 32u << 20;
    Writer w = call(objectId, IID_IRpcEcho, slotOf(IID_IRpcEcho, "CountArray"));
    w.put(kCount);
    w.put(LONG(0));
    Bytes frame = finished(w);
    const size_t header = frame.size();
    // Zero fill makes every element VT_EMPTY; the one extra byte is the out flag, set on the next
    // line.
    frame.resize(header + size_t(kCount) * sizeof(VARTYPE) + 1, 0); // VT_EMPTY is 0
    frame.back() = 1;                                                 // the count is wanted
    // The frame grew after finish(), so its length prefix is rewritten: the total size less the
    // four prefix bytes.
    const uint32_t size = uint32_t(frame.size() - sizeof size);
    std::memcpy(frame.data(), &size, sizeof size);
    const long frameMb = long(frame.size() >> 20);

    // The result is ignored, because the server may close the channel before the whole frame is
    // sent.
    sendUntilClosed(frame);
    EXPECT_FALSE(receive().ok()) << "the array was made and counted";
    // The peak must stay under twice the frame's size (64 MiB gives 128) times the slack factor.
    EXPECT_LT(serverPeakMb(), 2 * frameMb * bn::test::kPeakSlack) << "before, 650 MB";
}

// While the server waits for the client to answer a call back, the client sends millions of
// releases of the one reference it holds: the server holds back only what the client was given,
// and closes the channel at the first release beyond.
TEST_F(WireTest, ReleasesHeldBackDuringACallBackTakeNoMemory)
{
    constexpr uint32_t kCallbackId = 1;
    Writer w = call(objectId, IID_IRpcServer, slotOf(IID_IRpcServer, "CallBack"));
    // The callback argument is an object reference of Sender kind with id 1, and the depth passed
    // is 5.
    w.put(ObjRefKind::Sender);
    w.put(kCallbackId);
    w.put<uint8_t>(0);
    w.put(LONG(5));
    w.put<uint8_t>(1);
    send(finished(w));
    // The test never answers this call back, so the server stays waiting on it while the releases
    // arrive.
    Reader ping = receive();
    ASSERT_EQ(ping.type(), FrameType::Call) << "the server calls back";

    Writer release(FrameType::Release);
    release.put(objectId);
    release.put(uint32_t(1));
    const Bytes one = finished(release);
    Bytes flood;
    // 65536 copies of one release frame per flood; 128 rounds make 8388608 releases at most.
    for (int i = 0; i < 1 << 16; ++i) flood.insert(flood.end(), one.begin(), one.end());
    bool open = true;
    // Stops at the first send that finds the channel closed.
    for (int round = 0; round < 128 && open; ++round) open = sendUntilClosed(flood); // 8 million, 104 MB
    EXPECT_FALSE(open) << "the channel stayed open";
    EXPECT_LT(serverPeakMb(), 64 * bn::test::kPeakSlack) << "before, 8 million releases held: 140 MB";
}

TEST_F(WireTest, SoundFramesForObjectsThatAreGoneDoNotClose)
{
    // An object id that was never given: the call fails, the channel stays.
    Writer w = call(objectId + 100, IID_IRpcServer, slotOf(IID_IRpcServer, "ProcessId"), 3);
    w.put<uint8_t>(1);
    send(finished(w));
    Reader reply = receive();
    uint32_t callId = 0;
    HRESULT hr = S_OK;
    ASSERT_EQ(reply.type(), FrameType::Reply);
    ASSERT_TRUE(reply.get(callId) && reply.get(hr));
    EXPECT_EQ(callId, 3u);
    // The frame is well formed, so only the call fails, with RPC_E_DISCONNECTED, and the channel
    // stays open.
    EXPECT_EQ(hr, RPC_E_DISCONNECTED);

    // A second Hello is refused; the first object stays served.
    Writer hello(FrameType::Hello);
    hello.put(kHelloMagic);
    hello.put(kWireVersion);
    hello.putGuid(CLSID_RpcTestServer);
    hello.putGuid(IID_IRpcServer);
    send(finished(hello));
    Reader created = receive();
    ASSERT_EQ(created.type(), FrameType::Created);
    ASSERT_TRUE(created.get(hr));
    // The refused Hello still gets a Created frame, carrying E_ACCESSDENIED.
    EXPECT_EQ(hr, E_ACCESSDENIED);

    LONG id = 0;
    // A working call after the refusal shows the first object is still served.
    ASSERT_EQ(processIdCall(id), S_OK);
    EXPECT_EQ(pid_t(id), pid);

    // The client's release of its one reference ends the windowless server.
    Writer release(FrameType::Release);
    release.put(objectId);
    release.put(uint32_t(1));
    send(finished(release));
    // Releasing the only reference ends the server with status 0, without the channel being closed
    // first.
    EXPECT_TRUE(exitedWith(waitForExit(pid), 0));
}

} // namespace
} // namespace rpctest
