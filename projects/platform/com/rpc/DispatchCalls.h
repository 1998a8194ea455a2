// IDispatch's members across processes, for every interface that derives from IDispatch: the
// generic proxy and the generated ones send GetIDsOfNames and Invoke with these, and the serving
// side answers them by calling the object's own IDispatch members. GetTypeInfoCount and GetTypeInfo
// stay local: type information does not cross processes.
#pragma once
#include "platform/com/Variant.h"
#include "platform/com/rpc/Connection.h"

namespace bn::com::rpc {

class RemoteObject;

constexpr uint16_t kSlotGetIDsOfNames = 5;
constexpr uint16_t kSlotInvoke = 6;

HRESULT remoteGetIDsOfNames(RemoteObject& object, const IID& via, REFIID riid, LPOLESTR* names, UINT count,
                            LCID lcid, DISPID* ids);
HRESULT remoteInvoke(RemoteObject& object, const IID& via, DISPID member, REFIID riid, LCID lcid, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr);

// Whether calls through interface `iid` may use IDispatch's members.
bool isDispatchInterface(const IID& iid);

// The serving side: reads the rest of the call frame, calls `target` (or, when it is null, answers
// `unavailable`) and completes the reply, which holds the call id. RPC_E_INVALID_DATA when the
// frame is malformed.
HRESULT serveGetIDsOfNames(Connection& c, Reader& r, IDispatch* target, HRESULT unavailable, Writer& reply);
HRESULT serveInvoke(Connection& c, Reader& r, IDispatch* target, HRESULT unavailable, uint32_t callId, Writer& reply,
                    ExportLog& log);

} // namespace bn::com::rpc
