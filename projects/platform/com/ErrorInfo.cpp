/*
 * Keeps one error object per thread. CreateErrorInfo builds an ErrorObject that stores a source,
 * description, help file, help context and GUID. setErrorInfo fills one and installs it through
 * SetErrorInfo into the thread_local slot. GetErrorInfo hands that reference out and empties the
 * slot, so each error is read once. A failure while building the error drops the current one
 * instead of reporting anything.
 */
#include "platform/com/ErrorInfo.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Object.h"

namespace bn::com
{

namespace
{

// The error object: written once through ICreateErrorInfo, read through IErrorInfo.
class ErrorObject final : public ObjectRoot<ErrorObject>, public IErrorInfo, public ICreateErrorInfo
{
    BN_INTERFACE_MAP(ErrorObject, IErrorInfo, ICreateErrorInfo)

    HRESULT GetGUID(GUID* out) override
    {
        if (!out) return E_POINTER;
        *out = guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* out) override { return source.CopyTo(out); }
    HRESULT GetDescription(BSTR* out) override { return description.CopyTo(out); }
    HRESULT GetHelpFile(BSTR* out) override { return helpFile.CopyTo(out); }
    HRESULT GetHelpContext(DWORD* out) override
    {
        if (!out) return E_POINTER;
        *out = helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID value) override
    {
        guid = value;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR value) override { return assign(source, value); }
    HRESULT SetDescription(LPOLESTR value) override { return assign(description, value); }
    HRESULT SetHelpFile(LPOLESTR value) override { return assign(helpFile, value); }
    HRESULT SetHelpContext(DWORD value) override
    {
        helpContext = value;
        return S_OK;
    }

  private:
    ~ErrorObject() = default;

    static HRESULT assign(CComBSTR& field, LPOLESTR value)
    {
        field = value;
        // A null value empties the field and succeeds; a non-null value that still leaves the
        // field empty is taken as a failed copy.
        return (value && !field) ? E_OUTOFMEMORY : S_OK;
    }

    GUID guid = GUID_NULL;
    CComBSTR source, description, helpFile;
    DWORD helpContext = 0;
};

// Each thread has its own current error, as automation keeps it: an error raised on one thread
// never reaches a caller on another.
thread_local CComPtr<IErrorInfo> currentError;

} // namespace

void setErrorInfo(std::u16string_view source, std::u16string_view description, REFIID iid)
{
    CComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(&create))) {
        currentError = nullptr;
        return;
    }
    try {
        // The views need not end in NUL, so each is copied into a terminated string before the
        // LPOLESTR setters; a throwing copy lands in the catch below.
        std::u16string text(source);
        create->SetSource(text.data());
        text.assign(description);
        create->SetDescription(text.data());
    } catch (...) {
        currentError = nullptr;
        return;
    }
    create->SetGUID(iid);
    // The same object answers IErrorInfo through its interface map, so this query gives the
    // reading side of what was just written.
    CComQIPtr<IErrorInfo> info(create.p);
    SetErrorInfo(0, info);
}

void setErrorInfo(std::string_view source, std::string_view description, REFIID iid)
{
    try {
        // The UTF-8 conversion can throw; the error is then cleared rather than left stale.
        setErrorInfo(utf8ToUtf16(source), utf8ToUtf16(description), iid);
    } catch (...) {
        currentError = nullptr;
    }
}

} // namespace bn::com

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo)
{
    bn::com::currentError = perrinfo;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo)
{
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = bn::com::currentError.Detach();
    return *pperrinfo ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo)
{
    if (!pperrinfo) return E_INVALIDARG;
    return bn::com::createInstance<bn::com::ErrorObject>(IID_ICreateErrorInfo, reinterpret_cast<void**>(pperrinfo));
}
