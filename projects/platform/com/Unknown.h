// The base interfaces. Interfaces are abstract classes in slot order with no virtual destructor
// and no overloads, so g++ lays out their vtables slot for slot.
#pragma once
#include "platform/com/Types.h"

struct VARIANT;
struct DISPPARAMS;
struct EXCEPINFO;
struct ITypeInfo;

#define BN_DECLARE_IID(name) extern BN_COM_API const IID IID_##name

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};

// Never implemented here; GetTypeInfo answers E_NOTIMPL or TYPE_E_ELEMENTNOTFOUND.
struct ITypeInfo : IUnknown {
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* pGUID) = 0;
    virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(REFGUID rguid) = 0;
    virtual HRESULT SetSource(LPOLESTR szSource) = 0;
    virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

BN_DECLARE_IID(IUnknown);
BN_DECLARE_IID(IDispatch);
BN_DECLARE_IID(IClassFactory);
BN_DECLARE_IID(IErrorInfo);
BN_DECLARE_IID(ICreateErrorInfo);
BN_DECLARE_IID(ISupportErrorInfo);
BN_DECLARE_IID(ITypeInfo);
extern BN_COM_API const IID IID_NULL;

// The thread's current error object (one per thread, as automation keeps it).
BN_COM_API HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
BN_COM_API HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo); // S_FALSE when none; clears it
BN_COM_API HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

template <class T> struct bn_iid_of;  // specialised by BN_IID_OF for each interface
#define BN_IID_OF(Itf) template <> struct bn_iid_of<Itf> { static const IID& get() { return IID_##Itf; } }
BN_IID_OF(IUnknown);
BN_IID_OF(IDispatch);
BN_IID_OF(IClassFactory);
BN_IID_OF(IErrorInfo);
BN_IID_OF(ICreateErrorInfo);
BN_IID_OF(ISupportErrorInfo);
#define BN_UUIDOF(Itf) (bn_iid_of<Itf>::get())
