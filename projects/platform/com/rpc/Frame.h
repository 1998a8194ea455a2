// The wire between a client and a local server: length-prefixed frames on a stream socket.
//
//   u32 size      bytes that follow (type and payload), 1..kMaxFrameSize
//   u8  type      FrameType
//   ...           payload, native byte order (both ends are processes of the same machine)
//
// Payloads:
//   Hello    u32 magic, u16 version, GUID clsid, GUID iid        client -> server, once
//   Created  i32 hr, objref (only when hr succeeded)            server -> client, answers Hello
//   Call     u32 call id, u32 object id, GUID iid, u16 slot, arguments
//   Reply    u32 call id, i32 hr, results
//
// A Reply to a member of a vtable slot that failed carries, after the hr, why: u8 0 (no error
// object) or u8 1, the error object's source and description as BSTRs. The caller's thread gets it
// as its error object, as a caller in the same process would.
//
// A Call names the interface it was made through and the member's vtable slot. Slot 0 of IUnknown
// is QueryInterface (argument: the GUID; reply: hr only); slots 5 and 6 of an IDispatch-based
// interface are GetIDsOfNames and Invoke (DispatchCalls.h); every other slot is a member of the
// interface's generated description, its arguments and results as Marshal.h lays them out.
//   Release  u32 object id, u32 count                           no answer
//   Bye      (empty)                                             the sender closes the channel
//   Introduce u32 call id, u32 object id, GUID iid, u32 token, u8 with channel
//            answered by a Reply: i32 hr, then on success u32 the owner's pid and a Sender objref
//
// An objref is u8 kind (ObjRefKind), then u32 object id unless the kind is Null. A Sender objref
// then announces other interfaces the object has: u8 count (at most kMaxAnnounced), that many
// GUIDs. The receiver answers QueryInterface for those without asking. Nothing read here is
// trusted: every read is bounds-checked and a failed read leaves the reader failed for good.
//
// A proxy handed on to a third process goes as a Handed objref: u8 kind, u32 token, u8 with
// channel, u32 the owner's pid, u32 object id (on the channel the token names), then the
// announcement as for Sender. The process handing it on first asks the owner, with Introduce, to
// export the object on a channel between the owner and the receiver: a socket pair it makes, one
// end passed to each with the frame (the first time for the pair of them), or the channel it made
// for them before, named by the same token. Calls then go straight to the owner, whatever the
// process in the middle is doing, as a reference handed on names the object's own process.
//
// A frame that passes descriptors has kCarriesDescriptors set in its type byte and, as its last
// byte, their count (1..kMaxFrameDescriptors); the descriptors travel with its bytes (SCM_RIGHTS)
// and are read in the order the objrefs in it name them.
#pragma once
#include "platform/com/Types.h"

#include <cstring>
#include <string_view>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bn::com::rpc {

enum class FrameType : uint8_t { Hello = 1, Created = 2, Call = 3, Reply = 4, Release = 5, Bye = 6, Introduce = 7 };
constexpr uint8_t kCarriesDescriptors = 0x80;
constexpr uint8_t kMaxFrameDescriptors = 4;

enum class ObjRefKind : uint8_t {
    Null = 0,
    Sender = 1,    // an object of the sending process: the receiver holds a proxy for it
    Receiver = 2,  // a proxy handed back to the process that owns the object
    Handed = 3,    // a proxy of a third process's object, reached on a channel of its own
};

constexpr uint32_t kHelloMagic = 0x50524E42; // "BNRP"
constexpr uint16_t kWireVersion = 4;
constexpr uint8_t kMaxAnnounced = 8; // interfaces an objref announces
// Large enough for an attachment's content (at most 200 MiB) with its call around it.
constexpr uint32_t kMaxFrameSize = (256u << 20) + (1u << 20);
constexpr uint32_t kNullLength = 0xFFFFFFFFu; // a BSTR or byte block that is a null pointer

constexpr size_t kTypicalFrame = 256;

// Descriptors a frame passes, closed with it: the receiver has its own copies once it is sent, and
// one never sent must not stay open here.
class Descriptors {
public:
    Descriptors() = default;
    ~Descriptors() { closeAll(); }
    Descriptors(Descriptors&& other) noexcept : fds_(std::move(other.fds_)), taken_(other.taken_)
    {
        other.fds_.clear();
        other.taken_ = 0;
    }
    Descriptors& operator=(Descriptors&& other) noexcept
    {
        if (this != &other) {
            closeAll();
            fds_ = std::move(other.fds_);
            taken_ = other.taken_;
            other.fds_.clear();
            other.taken_ = 0;
        }
        return *this;
    }
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;

    void add(int fd) { fds_.push_back(fd); }
    const std::vector<int>& list() const { return fds_; }
    bool empty() const { return fds_.empty(); }
    // The next one, now the caller's to close; -1 when none is left.
    int take()
    {
        if (taken_ >= fds_.size()) return -1;
        const int fd = fds_[taken_];
        fds_[taken_++] = -1;
        return fd;
    }

private:
    void closeAll()
    {
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
        fds_.clear();
        taken_ = 0;
    }
    std::vector<int> fds_;
    size_t taken_ = 0;
};

// Builds one frame. The size field is filled in by finish().
class Writer {
public:
    explicit Writer(FrameType type)
    {
        // Room for a call or reply of small values at once: growing a few bytes at a time would
        // allocate and copy the frame again and again.
        bytes_.reserve(kTypicalFrame);
        put<uint32_t>(0);
        put<uint8_t>(static_cast<uint8_t>(type));
    }

    template <class T> void put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(bytes_.data() + at, &value, sizeof(T));
    }
    void putBytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    // The same bytes, sent from where they are when there are many of them (a long text, a file's
    // content): a process handing out a value it holds then needs no second copy of it in the frame.
    // They must stay as they are until the frame is sent or dropped.
    void putReferred(const void* data, size_t size)
    {
        if (size < kReferFrom || referred_.size() >= kMaxReferred) return putBytes(data, size);
        referred_.push_back({bytes_.size(), static_cast<const uint8_t*>(data), size});
        referredSize_ += size;
    }
    void putGuid(const GUID& g) { put(g); }
    // Passes `fd` with the frame; the frame closes it (taken over, also when the frame is not sent).
    void attach(int fd) { fds_.add(fd); }
    const std::vector<int>& descriptors() const { return fds_.list(); }

    size_t size() const { return bytes_.size() + referredSize_; }
    // False when the frame is too large to send (or passes too many descriptors).
    bool finish()
    {
        if (!fds_.empty() && !finished_) {
            if (fds_.list().size() > kMaxFrameDescriptors) return false;
            bytes_[sizeof(uint32_t)] |= kCarriesDescriptors;
            put(static_cast<uint8_t>(fds_.list().size()));
        }
        finished_ = true;
        const size_t payload = size() - sizeof(uint32_t);
        if (payload > kMaxFrameSize) return false;
        const auto size = static_cast<uint32_t>(payload);
        std::memcpy(bytes_.data(), &size, sizeof size);
        return true;
    }
    // The frame's own bytes: the whole frame when nothing in it is referred (putReferred).
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The most runs a frame sends as (its own bytes with the referred ones between them).
    static constexpr size_t kMaxRuns = 2 * 64 + 1;
    // Calls `f(data, size)` with the whole frame's runs of bytes in their order.
    template <class F> void forEachRun(F f) const
    {
        size_t at = 0;
        for (const Referred& r : referred_) {
            f(bytes_.data() + at, r.at - at);
            f(r.data, r.size);
            at = r.at;
        }
        f(bytes_.data() + at, bytes_.size() - at);
    }
    // Copies the referred bytes into the frame's own, for a frame that must outlive what it refers
    // to (calls may be served before it is sent).
    void copyReferred()
    {
        if (referred_.empty()) return;
        std::vector<uint8_t> all;
        all.reserve(size());
        forEachRun([&](const uint8_t* data, size_t n) { all.insert(all.end(), data, data + n); });
        bytes_ = std::move(all);
        referred_.clear();
        referredSize_ = 0;
    }

private:
    // Runs from this size on are referred; a frame refers to at most so many (each is a piece of
    // the one write that sends it).
    static constexpr size_t kReferFrom = 64u << 10;
    static constexpr size_t kMaxReferred = (kMaxRuns - 1) / 2;
    struct Referred {
        size_t at; // where it goes among the frame's own bytes
        const uint8_t* data;
        size_t size;
    };

    std::vector<uint8_t> bytes_;
    std::vector<Referred> referred_;
    size_t referredSize_ = 0;
    Descriptors fds_;
    bool finished_ = false;
};

// What the values read from a frame may take in memory beyond the frame's own bytes: a little for
// any frame, and a quarter of a large one's size. An array of empty values takes two bytes of the
// frame and sixteen in memory; without a bound a frame of 240 MB would make gigabytes. So a process
// holding a large frame and all it made stays well under twice the frame's size.
constexpr size_t kFrameMemoryFloor = 16u << 20;
constexpr size_t kFrameMemoryShare = 4; // the frame's size divided by this

// Reads one received frame (type byte and payload, without the size field), which starts at
// `start` of `bytes` and runs to their end (a large frame stays in the buffer it arrived in).
class Reader {
public:
    Reader() = default;
    Reader(Reader&&) = default;
    Reader& operator=(Reader&&) = default;
    Reader(const Reader&) = delete; // read once: see copyBytes
    Reader& operator=(const Reader&) = delete;
    // A frame that passed descriptors has its type byte without the mark and its count cut off.
    explicit Reader(std::vector<uint8_t> bytes, size_t start = 0, Descriptors fds = {})
        : bytes_(std::move(bytes)), fds_(std::move(fds)), start_(start), pos_(start + 1), ok_(start < bytes_.size()),
          memory_(kFrameMemoryFloor + (ok_ ? (bytes_.size() - start) / kFrameMemoryShare : 0))
    {
        if (ok_ && (bytes_[start_] & kCarriesDescriptors)) {
            ok_ = bytes_.size() - start_ >= 2;
            if (ok_) {
                bytes_[start_] &= uint8_t(~kCarriesDescriptors);
                bytes_.pop_back();
            }
        }
    }

    FrameType type() const { return start_ >= bytes_.size() ? FrameType{} : static_cast<FrameType>(bytes_[start_]); }

    template <class T> bool get(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!ok_ || bytes_.size() - pos_ < sizeof(T)) return fail();
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool getGuid(GUID& g) { return get(g); }
    // A view of the next `size` bytes, valid while the reader lives.
    bool getBytes(size_t size, const uint8_t*& data)
    {
        if (!ok_ || bytes_.size() - pos_ < size) return fail();
        data = bytes_.data() + pos_;
        pos_ += size;
        return true;
    }
    // Copies the next `size` bytes to `out`. The frame is read once, front to back: the memory under
    // a long value goes back to the system as it is copied, so that a long text received is not held
    // twice, as frame and as value, at any moment.
    bool copyBytes(size_t size, void* out);
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    // True when everything was read and nothing is left over.
    bool atEnd() const { return ok_ && pos_ == bytes_.size(); }
    bool fail()
    {
        ok_ = false;
        return false;
    }
    // Accounts for `bytes` of memory that a value read from the frame is about to take; fails the
    // reader once the frame has made all it may (see kFrameMemoryFloor).
    bool takeMemory(size_t bytes)
    {
        if (!ok_ || bytes > memory_) return fail();
        memory_ -= bytes;
        return true;
    }
    // The next descriptor the frame passed (the caller's to close), -1 when none is left.
    int takeDescriptor() { return fds_.take(); }

private:
    std::vector<uint8_t> bytes_;
    Descriptors fds_;
    size_t start_ = 0;
    size_t pos_ = 1; // after the type byte
    bool ok_ = false;
    size_t memory_ = 0; // what values read from the frame may still take
};

} // namespace bn::com::rpc
