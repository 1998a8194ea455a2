/*
 * Implements IDispatch for objects described by static InterfaceInfo tables instead of type
 * information. dispatchGetIDsOfNames maps names to dispids and parameter indexes by
 * case-insensitive lookup through the interface and its bases. dispatchInvoke finds the member by
 * dispid and call kind, turns each VARIANT argument into an ArgValue of the declared parameter
 * type, and calls the member's call function with that array. It then copies typed out-values and
 * the return value back into VARIANTs. ArgState keeps conversions and queried interfaces alive
 * until the call returns.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/ByRef.h"

#include <vector>

namespace bn::com {

namespace {

// Visits the members of `info` and of its bases, most derived first, until `f` answers true.
template <class F> const MethodInfo* findMember(const InterfaceInfo* info, F f)
{
    for (const InterfaceInfo* i = info; i; i = i->base)
        for (uint16_t k = 0; k < i->methodCount; ++k)
            if (f(i->methods[k])) return &i->methods[k];
    return nullptr;
}

// Member and parameter names are ASCII identifiers; other characters compare as they are.
bool sameName(const char* name, const OLECHAR* text)
{
    if (!text) return false;
    auto fold = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (; *name && *text; ++name, ++text)
        if (fold(static_cast<unsigned char>(*name)) != fold(*text)) return false;
    // Both strings must end together, so a name that is only a prefix of the other does not match.
    return *name == 0 && *text == 0;
}

WORD kindFlag(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Method: return DISPATCH_METHOD;
    case MemberKind::PropGet: return DISPATCH_PROPERTYGET;
    case MemberKind::PropPut: return DISPATCH_PROPERTYPUT;
    case MemberKind::PropPutRef: return DISPATCH_PROPERTYPUTREF;
    }
    return 0;
}

// The VARIANT type of a parameter type; VT_EMPTY for the types that do not cross Invoke.
VARTYPE vartypeOf(ParamType type)
{
    switch (type) {
    case ParamType::I1: return VT_I1;
    case ParamType::UI1: return VT_UI1;
    case ParamType::I2: return VT_I2;
    case ParamType::UI2: return VT_UI2;
    case ParamType::I4: return VT_I4;
    case ParamType::UI4: return VT_UI4;
    case ParamType::INT: return VT_INT;
    case ParamType::UINT: return VT_UINT;
    case ParamType::I8: return VT_I8;
    case ParamType::UI8: return VT_UI8;
    case ParamType::R4: return VT_R4;
    case ParamType::R8: return VT_R8;
    case ParamType::Date: return VT_DATE;
    case ParamType::Bool: return VT_BOOL;
    case ParamType::Bstr: return VT_BSTR;
    case ParamType::Variant: return VT_VARIANT;
    case ParamType::Unknown: return VT_UNKNOWN;
    case ParamType::Dispatch: return VT_DISPATCH;
    case ParamType::Enum: return VT_I4;
    case ParamType::Array: return VT_ARRAY | VT_VARIANT;
    default: return VT_EMPTY;
    }
}

// INT and I4, UINT and UI4 are the same 32 bits.
bool sameRepresentation(VARTYPE a, VARTYPE b)
{
    auto norm = [](VARTYPE t) -> VARTYPE {
        if (t == VT_INT) return VT_I4;
        if (t == VT_UINT) return VT_UI4;
        return t;
    };
    return norm(a) == norm(b);
}

bool isMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

void storeValue(ParamType type, const VARIANT& v, ArgValue& arg)
{
    switch (type) {
    case ParamType::I1: arg.i1 = v.cVal; break;
    case ParamType::UI1: arg.ui1 = v.bVal; break;
    case ParamType::I2: arg.i2 = v.iVal; break;
    case ParamType::UI2: arg.ui2 = v.uiVal; break;
    // INT and Enum share the 32-bit lVal slot with I4, as UINT shares ulVal with UI4.
    case ParamType::I4: case ParamType::INT: case ParamType::Enum: arg.i4 = v.lVal; break;
    case ParamType::UI4: case ParamType::UINT: arg.ui4 = v.ulVal; break;
    case ParamType::I8: arg.i8 = v.llVal; break;
    case ParamType::UI8: arg.ui8 = v.ullVal; break;
    case ParamType::R4: arg.r4 = v.fltVal; break;
    case ParamType::R8: arg.r8 = v.dblVal; break;
    case ParamType::Date: arg.r8 = v.date; break;
    case ParamType::Bool: arg.vb = v.boolVal; break;
    case ParamType::Bstr: arg.bstr = v.bstrVal; break;
    case ParamType::Array: arg.array = v.parray; break;
    default: break;
    }
}

HRESULT conversionError(HRESULT hr) { return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH; }

// What one argument holds for the length of the call.
struct ArgState {
    VARIANT view{};            // the argument read through (borrowed)
    VARIANT converted{};       // a converted copy (owned when hasConverted)
    bool hasConverted = false;
    IUnknown* queried = nullptr;   // the interface asked of the argument's object
    VARIANT* writeBack = nullptr;  // VT_BYREF|VT_VARIANT argument of a typed [out] parameter
    VARIANT outValue{};            // the typed value written back into *writeBack

    ArgState() = default;
    ArgState(const ArgState&) = delete;
    ArgState& operator=(const ArgState&) = delete;
    ~ArgState()
    {
        if (hasConverted) VariantClear(&converted);
        if (queried) queried->Release();
    }
};

HRESULT prepareIn(const ParamInfo& p, const VARIANT& arg, ArgState& state, ArgValue& value)
{
    // Follows a VT_BYREF argument to the value it points at, so an [in] parameter accepts a value
    // or a reference alike. The view only borrows and is never cleared.
    if (!byref::readThrough(arg, state.view)) return DISP_E_TYPEMISMATCH;
    const VARIANT& v = state.view;
    if (p.type == ParamType::Variant) {
        if (isMissing(v) && !p.optional) return DISP_E_PARAMNOTOPTIONAL;
        // Variant parameters get the argument as it is, including the missing-argument marker when
        // the parameter is optional.
        value.var = &state.view;
        return S_OK;
    }
    // A typed parameter never takes the missing marker, even when optional; only a Variant
    // parameter can carry it.
    if (isMissing(v)) return DISP_E_PARAMNOTOPTIONAL;
    if (p.type == ParamType::Unknown || p.type == ParamType::Dispatch) {
        // VT_DISPATCH and VT_UNKNOWN values sit in the same storage, so punkVal reads either one.
        if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        value.unk = nullptr;
        if (!v.punkVal) return S_OK;
        void* itf = nullptr;
        // The queried reference is owned by the ArgState and released when that ArgState is
        // destroyed at the end of dispatchInvoke. A null object passes as nullptr without a query.
        if (FAILED(v.punkVal->QueryInterface(p.iid ? *p.iid : IID_IUnknown, &itf)) || !itf)
            return DISP_E_TYPEMISMATCH;
        state.queried = static_cast<IUnknown*>(itf);
        value.unk = state.queried;
        return S_OK;
    }
    const VARTYPE vt = vartypeOf(p.type);
    if (vt == VT_EMPTY) return DISP_E_TYPEMISMATCH;
    // When the argument already has the parameter's representation it is read in place, borrowing
    // any BSTR or array rather than copying it.
    if (sameRepresentation(v.vt, vt)) {
        storeValue(p.type, v, value);
        return S_OK;
    }
    if (p.type == ParamType::Array) return DISP_E_TYPEMISMATCH; // arrays are never converted
    VariantInit(&state.converted);
    // For example, a VT_BSTR holding "42" for an I4 parameter becomes VT_I4 42. The converted copy
    // owns any allocation and is cleared by ~ArgState.
    const HRESULT hr = VariantChangeType(&state.converted, &v, 0, vt);
    if (FAILED(hr)) return conversionError(hr);
    state.hasConverted = true;
    storeValue(p.type, state.converted, value);
    return S_OK;
}

bool outTypeFits(ParamType type, VARTYPE vt)
{
    switch (type) {
    case ParamType::Variant: return vt == VT_VARIANT;
    case ParamType::Unknown: return vt == VT_UNKNOWN;
    // A Dispatch parameter also accepts an IUnknown reference, since both slots hold a single
    // interface pointer.
    case ParamType::Dispatch: return vt == VT_DISPATCH || vt == VT_UNKNOWN;
    default: {
        const VARTYPE own = vartypeOf(type);
        return own != VT_EMPTY && sameRepresentation(own, vt);
    }
    }
}

// [out], [in,out] and direction-less parameters: the callee writes through the argument's reference.
HRESULT prepareOut(const ParamInfo& p, const VARIANT& arg, ArgState& state, ArgValue& value)
{
    // An out parameter needs a non-null reference to write through; a plain value is a type
    // mismatch.
    if (!(arg.vt & VT_BYREF) || !arg.byref) return DISP_E_TYPEMISMATCH;
    const VARTYPE vt = arg.vt & ~VT_BYREF;
    if (outTypeFits(p.type, vt)) {
        // The reference already has the parameter's type, so the member writes straight into the
        // caller's storage.
        value.ptr = arg.byref;
        return S_OK;
    }
    const VARTYPE own = vartypeOf(p.type);
    if (vt != VT_VARIANT || own == VT_EMPTY) return DISP_E_TYPEMISMATCH;
    // A variant reference (what script clients pass): the member writes a value of its own type,
    // which goes back into the variant once the call succeeded.
    state.writeBack = arg.pvarVal;
    VariantInit(&state.outValue);
    // For [in,out], the variant's current value, itself possibly a reference, is converted to the
    // parameter type first. A pure [out] starts from VT_EMPTY.
    if (p.dir & DirIn) {
        VARIANT view;
        if (!byref::readThrough(*state.writeBack, view)) return DISP_E_TYPEMISMATCH;
        const HRESULT hr = VariantChangeType(&state.outValue, &view, 0, own);
        if (FAILED(hr)) return conversionError(hr);
    }
    value.ptr = &state.outValue.llVal;   // every member of the union starts here
    return S_OK;
}

void fillExcepInfo(EXCEPINFO* info, HRESULT hr, IErrorInfo* error)
{
    *info = EXCEPINFO{};
    error->GetSource(&info->bstrSource);
    error->GetDescription(&info->bstrDescription);
    error->GetHelpFile(&info->bstrHelpFile);
    DWORD context = 0;
    if (SUCCEEDED(error->GetHelpContext(&context))) info->dwHelpContext = context;
    // scode carries the member's HRESULT. wCode stays 0 from the zeroing above, so callers read
    // scode.
    info->scode = hr;
}

} // namespace

HRESULT dispatchGetTypeInfoCount(UINT* pctinfo)
{
    // Reports no type information, so clients must go through GetIDsOfNames and Invoke.
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT dispatchGetTypeInfo(UINT, ITypeInfo** ppTInfo)
{
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT dispatchGetIDsOfNames(const InterfaceInfo* info, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (!info) return E_UNEXPECTED;
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (!names || !ids) return E_INVALIDARG;
    // Every slot starts as DISPID_UNKNOWN, so names left unresolved read as unknown, also after
    // the early return for an unknown member.
    for (UINT k = 0; k < count; ++k)
        ids[k] = DISPID_UNKNOWN;
    // The first name is the member; the others are its parameters.
    const MethodInfo* member = findMember(info, [&](const MethodInfo& m) { return sameName(m.name, names[0]); });
    if (!member) return DISP_E_UNKNOWNNAME;
    ids[0] = member->dispid;
    HRESULT hr = S_OK;
    for (UINT k = 1; k < count; ++k) {
        // A parameter name may belong to any accessor of the property (the get's index or the put's).
        findMember(info, [&](const MethodInfo& m) {
            if (m.dispid != member->dispid || !sameName(m.name, names[0])) return false;
            for (uint8_t i = 0; i < m.paramCount; ++i) {
                if (!(m.params[i].dir & DirRetval) && sameName(m.params[i].name, names[k])) {
                    // A parameter's id is its position in the member's parameter list, the same
                    // index dispatchInvoke uses. For parameters (a, b), naming b gives 1.
                    ids[k] = i;
                    return true;
                }
            }
            return false;
        });
        // One unresolved name fails the call, but the ids that were resolved are still filled in.
        if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT dispatchInvoke(const InterfaceInfo* info, void* target, DISPID id, REFIID riid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (!info) return E_UNEXPECTED;
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params || (params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    // flags may name several kinds at once. With DISPATCH_METHOD | DISPATCH_PROPERTYGET, the first
    // matching method or getter wins, searching the most derived interface first.
    const MethodInfo* m = findMember(info, [&](const MethodInfo& mi) {
        return mi.dispid == id && (flags & kindFlag(mi.kind)) != 0;
    });
    if (!m || !m->call) return DISP_E_MEMBERNOTFOUND;

    const bool put = m->kind == MemberKind::PropPut || m->kind == MemberKind::PropPutRef;
    // Only a property put may have a named argument, and it must be DISPID_PROPERTYPUT. Arguments
    // are still read by position, so that value maps to the last visible parameter through
    // rgvarg[0].
    if (params->cNamedArgs > (put ? 1u : 0u)) return DISP_E_NONAMEDARGS;
    if (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_NONAMEDARGS;

    // A retval is recognised only in the last position, and callers never pass an argument for it.
    const bool hasRetval = m->paramCount > 0 && (m->params[m->paramCount - 1].dir & DirRetval);
    const UINT visible = m->paramCount - (hasRetval ? 1 : 0);
    const UINT cArgs = params->cArgs;
    if (cArgs > visible) return DISP_E_BADPARAMCOUNT;
    // A short list is let through when any parameter is optional. The loop below then rejects each
    // missing parameter that is not optional.
    if (cArgs < visible) {
        bool anyOptional = false;
        for (UINT i = 0; i < visible; ++i)
            anyOptional = anyOptional || m->params[i].optional;
        if (!anyOptional) return DISP_E_BADPARAMCOUNT;
    }

    // One ArgValue and one ArgState per parameter, retval included. The states hold borrowed
    // views, conversions and queried interfaces until this function returns.
    std::vector<ArgValue> args(m->paramCount);
    std::vector<ArgState> states(m->paramCount);
    static const VARIANT missing = [] {
        VARIANT v{};
        v.vt = VT_ERROR;
        v.scode = DISP_E_PARAMNOTFOUND;
        return v;
    }();
    for (UINT i = 0; i < visible; ++i) {
        const ParamInfo& p = m->params[i];
        if (i >= cArgs) {
            if (!p.optional) return DISP_E_PARAMNOTOPTIONAL;
            states[i].view = missing;
            args[i].var = &states[i].view;
            continue;
        }
        // rgvarg holds the arguments last first: with three arguments, parameter 0 is rgvarg[2]
        // and parameter 2 is rgvarg[0]. argErr reports this rgvarg index.
        const UINT index = cArgs - 1 - i;
        const VARIANT& arg = params->rgvarg[index];
        const HRESULT hr = p.dir == DirIn ? prepareIn(p, arg, states[i], args[i]) : prepareOut(p, arg, states[i], args[i]);
        if (FAILED(hr)) {
            if (argErr) *argErr = index;
            return hr;
        }
    }

    VARIANT value;
    VariantInit(&value);
    if (hasRetval) {
        const ParamInfo& p = m->params[visible];
        if (vartypeOf(p.type) == VT_EMPTY) return DISP_E_BADVARTYPE;
        // A non-Variant retval is written into the union at its start, like an out value. Its vt
        // is set only after the call succeeds.
        args[visible].ptr = p.type == ParamType::Variant ? static_cast<void*>(&value) : &value.llVal;
    }
    if (result) VariantInit(result);

    // Only an error object set by this member may turn into an exception.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = m->call(target, args.data());
    if (FAILED(hr)) {
        if (excepInfo) {
            IErrorInfo* error = nullptr;
            // GetErrorInfo takes and clears the thread's error object. The error becomes
            // DISP_E_EXCEPTION only when the caller supplied an EXCEPINFO; otherwise the member's
            // HRESULT is returned unchanged.
            if (GetErrorInfo(0, &error) == S_OK && error) {
                fillExcepInfo(excepInfo, hr, error);
                error->Release();
                return DISP_E_EXCEPTION;
            }
        }
        return hr;
    }

    // Write-backs happen only after success, so a failing member leaves variant-reference
    // arguments as they were. Each old value is cleared, and the typed outValue, now owned by the
    // caller, takes its place with the parameter's vartype.
    for (UINT i = 0; i < visible; ++i) {
        ArgState& s = states[i];
        if (!s.writeBack) continue;
        VariantClear(s.writeBack);
        *s.writeBack = s.outValue;
        s.writeBack->vt = vartypeOf(m->params[i].type);
    }
    if (hasRetval) {
        const ParamInfo& p = m->params[visible];
        // A Variant retval already carries its own vt. Without a result pointer the value is
        // cleared, so nothing it owns is kept.
        if (p.type != ParamType::Variant) value.vt = vartypeOf(p.type);
        if (result)
            *result = value;
        else
            VariantClear(&value);
    }
    return hr;
}

} // namespace bn::com
