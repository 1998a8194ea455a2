// A sink of the version 6 and 5 event interfaces that records each event as
// "flag/phase/ref|value/text" and may act during an event (onEvent).
#pragma once
#include "platform/com/ComVariant.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <functional>
#include <string>
#include <vector>

namespace bn::standins::mm::testing {

// Type info and name lookup are not implemented, so events reach the sink only through Invoke by
// DISPID.
class CRecordingSink final : public bn::com::ObjectRoot<CRecordingSink>, public DMm6Events, public DMm5Events {
    BN_INTERFACE_MAP(CRecordingSink, DMm6Events, DMm5Events)

public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Only DISPID 1 with four arguments is recorded; any other call leaves events unchanged.
        // rgvarg holds arguments in reverse order, so rgvarg[3] is the flag and rgvarg[0] is the
        // last argument.
        if (id != 1 || params->cArgs != 4) return DISP_E_MEMBERNOTFOUND;
        const VARIANT& extra = params->rgvarg[0];
        // The last argument may arrive as a VARIANT by reference or by value. Both are read alike,
        // and the record notes which form it was.
        const bool reference = extra.vt == (VT_BYREF | VT_VARIANT);
        const VARIANT& array = reference ? *extra.pvarVal : extra;
        // The text stays "?" unless the argument is an array of VARIANTs whose element 0 is a
        // BSTR; a null BSTR gives an empty text.
        std::string text = "?";
        if (array.vt == (VT_ARRAY | VT_VARIANT)) {
            bn::com::CComVariant first;
            const LONG index = 0;
            if (SafeArrayGetElement(array.parray, &index, &first) == S_OK && first.vt == VT_BSTR)
                text = bn::com::utf16ToUtf8(first.bstrVal ? first.bstrVal : u"");
        }
        // For example, flag 3, phase 1 and a by-value array starting with "Go" give
        // "3/1/value/Go".
        events.push_back(std::to_string(params->rgvarg[3].lVal) + "/" + std::to_string(params->rgvarg[2].iVal) + "/" +
                         (reference ? "ref" : "value") + "/" + text);
        // The pointer is held without AddRef and cleared at 314, so it is only valid while onEvent
        // runs.
        lastObject = params->rgvarg[1].vt == VT_DISPATCH ? params->rgvarg[1].pdispVal : nullptr;
        if (onEvent) {
            const auto action = onEvent; // it may replace itself while it runs
            action();
        }
        lastObject = nullptr;
        return S_OK;
    }
    std::vector<std::string> events;
    std::function<void()> onEvent;
    IDispatch* lastObject = nullptr; // the event's object while onEvent runs

private:
    // The private destructor stops code outside the class from deleting the sink or making one on
    // the stack.
    ~CRecordingSink() = default;
};

} // namespace bn::standins::mm::testing
