// Arguments on the wire, driven by the generated description of each member.
//
// Call frames carry the [in] values and, for every [out] parameter, whether the caller passed a
// pointer at all; reply frames carry a flag (outs follow or not) and the [out] values of the
// pointers that were passed. Values:
//   integers, VARIANT_BOOL, DATE, doubles   their exact bytes
//   BSTR, byte block                        u32 byte length (kNullLength for null), the bytes
//   VARIANT                                 u16 vt, then the value of that type
//   array of VARIANT                        u32 count (kNullLength for null), i32 lower bound, the VARIANTs
//   GUID, record                            their bytes
//   interface pointer                       objref (Connection)
//
// Read functions answer RPC_E_INVALID_DATA when the frame is malformed or its values would take more
// memory than a frame may make (Frame.h; the caller closes the channel), and another failure when
// the frame is sound but an object it names is gone.
#pragma once
#include "platform/com/Metadata.h"
#include "platform/com/rpc/Connection.h"

#include <vector>

namespace bn::com::rpc {

// Storage for one argument received in a frame.
struct ArgSlot {
    alignas(VARIANT) unsigned char value[sizeof(VARIANT)] = {};
    std::vector<uint8_t> block;  // a record's bytes, or an [in] byte block
    bool blockNull = false;      // the byte block was a null pointer
    bool present = false;        // [out]: the caller passed a pointer
};

bool isInParam(const ParamInfo& p);
bool isOutParam(const ParamInfo& p);
const IID& paramIid(const ParamInfo& p);

// Arrays nest (a VARIANT of an array holds arrays) at most this deep, so a frame cannot recurse the
// reader off its stack.
constexpr int kMaxArrayDepth = 8;

class Marshaller {
public:
    explicit Marshaller(Connection& connection) : c_(connection) {}

    // The calling side.
    HRESULT writeIn(Writer& w, const MethodInfo& m, const ArgValue* args, ExportLog& log);
    static void clearOuts(const MethodInfo& m, ArgValue* args);
    // Stores the [out] values only when the whole reply is sound.
    HRESULT readOut(Reader& r, const MethodInfo& m, ArgValue* args);

    // The serving side: `args` is what the member is called with; `slots` own the values.
    HRESULT readIn(Reader& r, const MethodInfo& m, std::vector<ArgSlot>& slots, std::vector<ArgValue>& args);
    HRESULT writeOut(Writer& w, const MethodInfo& m, std::vector<ArgSlot>& slots, ExportLog& log);
    // Frees every value the slots still own (received [in] values, the callee's [out] values).
    static void freeSlots(const MethodInfo& m, std::vector<ArgSlot>& slots);

    HRESULT writeVariant(Writer& w, const VARIANT& v, ExportLog& log);
    HRESULT readVariant(Reader& r, VARIANT& v);
    HRESULT writeArray(Writer& w, SAFEARRAY* a, ExportLog& log);
    HRESULT readArray(Reader& r, SAFEARRAY*& a);
    static void writeBstr(Writer& w, BSTR b);
    static HRESULT readBstr(Reader& r, BSTR& b);

private:
    void writeText(Writer& w, BSTR b) const;
    HRESULT writeValue(Writer& w, const ParamInfo& p, const void* src, ExportLog& log);
    HRESULT readValue(Reader& r, const ParamInfo& p, bool in, ArgSlot& s);
    static void freeValue(const ParamInfo& p, bool in, ArgSlot& s);
    static HRESULT checkBlockSizes(const MethodInfo& m, const std::vector<ArgSlot>& slots, bool in);

    Connection& c_;
    int depth_ = 0; // arrays inside arrays being read or written
    // The values being written stay as they are until their frame is sent (a call's arguments, a
    // member's results): long texts and blocks are sent from where they are (Writer::putReferred).
    bool referring_ = false;
};

} // namespace bn::com::rpc
