// Owning interface pointers. CComPtr<T> holds one reference; CComQIPtr<T> also takes any other
// interface and asks it for T. The interface id comes from bn_iid_of<T> (BN_UUIDOF).
#pragma once
#include "platform/com/Activation.h"
#include "platform/com/Unknown.h"

#include <cassert>
#include <memory>
#include <utility>

namespace bn::com
{

template <class T> class CComPtr
{
  public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    // Takes a reference of its own, so the caller keeps the one it had; Attach hands a reference
    // over instead.
    CComPtr(T* raw) noexcept : p(raw)
    {
        if (p) p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    // Moves the reference without AddRef or Release and leaves the source null.
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr()
    {
        if (p) p->Release();
    }

    // The AddRef comes before the swap, so assigning the pointer already held takes the count from
    // 1 to 2 and back to 1 instead of through 0.
    CComPtr& operator=(T* other) noexcept
    {
        if (other) other->AddRef();
        // The old pointer is released after the new one is stored: its release may reach this object.
        T* old = std::exchange(p, other);
        if (old) old->Release();
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    // The source is emptied and its reference moves here without an AddRef; only the reference
    // held before is released.
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            T* old = std::exchange(p, std::exchange(other.p, nullptr));
            if (old) old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    operator T*() const noexcept { return p; }
    T* operator->() const noexcept
    {
        // The check exists only while NDEBUG is not defined.
        assert(p);
        return p;
    }
    T& operator*() const noexcept { return *p; }
    // For out parameters: the pointer must be empty, or its reference would leak.
    T** operator&() noexcept
    {
        assert(!p);
        return &p;
    }
    bool operator!() const noexcept { return !p; }

    // The member is cleared before the release, so a Release that reaches this holder again finds
    // it already null.
    void Release() noexcept
    {
        if (T* old = std::exchange(p, nullptr)) old->Release();
    }
    // Takes over a reference the caller already owns, with no AddRef, and releases the previous
    // one; it must not be given the pointer already held, which would lose a reference.
    void Attach(T* other) noexcept
    {
        T* old = std::exchange(p, other);
        if (old) old->Release();
    }
    // Hands the reference to the caller, who must Release it, and leaves the holder null.
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    // Adds a reference for *out, so the holder and the caller each own one; a null holder gives
    // null with S_OK.
    HRESULT CopyTo(T** out) const noexcept
    {
        if (!out) return E_POINTER;
        *out = p;
        if (p) p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** out) const noexcept
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        // *out is cleared before this check, so even on E_POINTER the caller sees null rather than
        // a stale value.
        if (!p) return E_POINTER;
        return p->QueryInterface(BN_UUIDOF(Q), reinterpret_cast<void**>(out));
    }
    // True when both pointers reach the same object (compared through IUnknown).
    bool IsEqualObject(IUnknown* other) const noexcept
    {
        // Two nulls count as the same object; null against non-null does not.
        if (!p || !other) return !p && !other;
        IUnknown* a = nullptr;
        IUnknown* b = nullptr;
        // Identity is compared through IUnknown because two interfaces of one object may have
        // different addresses; a failed query leaves its pointer null, and the result is false.
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        const bool same = a && a == b;
        if (a) a->Release();
        if (b) b->Release();
        return same;
    }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept
    {
        // Any held reference is released first, because the new one is written straight into p.
        Release();
        return ::CoCreateInstance(clsid, outer, context, BN_UUIDOF(T), reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept
    {
        // A ProgID that does not resolve returns the lookup's error and leaves the holder
        // untouched.
        CLSID clsid;
        const HRESULT hr = ::CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr)) return hr;
        return CoCreateInstance(clsid, outer, context);
    }

    T* p = nullptr;
};

template <class T> class CComQIPtr : public CComPtr<T>
{
  public:
    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    CComQIPtr(T* other) noexcept : CComPtr<T>(other) {}
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
    CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<T>(std::move(other)) {}
    // Queries instead of AddRef-ing: other is asked for T, and p stays null when other is null or
    // does not support T.
    CComQIPtr(IUnknown* other) noexcept { query(other); }

    CComQIPtr& operator=(T* other) noexcept
    {
        CComPtr<T>::operator=(other);
        return *this;
    }
    CComQIPtr& operator=(const CComQIPtr& other) noexcept { return *this = other.p; }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept
    {
        CComPtr<T>::operator=(std::move(other));
        return *this;
    }
    CComQIPtr& operator=(IUnknown* other) noexcept
    {
        // Queries into a local first, so the old pointer is released only once the new one is
        // held; a failed query leaves the holder null.
        T* fresh = nullptr;
        if (other) other->QueryInterface(BN_UUIDOF(T), reinterpret_cast<void**>(&fresh));
        this->Attach(fresh);
        return *this;
    }

  private:
    void query(IUnknown* other) noexcept
    {
        if (other) other->QueryInterface(BN_UUIDOF(T), reinterpret_cast<void**>(&this->p));
    }
};

// For IUnknown "asking for T" is asking for the identity, which the plain constructor would skip.
template <> class CComQIPtr<IUnknown> : public CComPtr<IUnknown>
{
  public:
    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    CComQIPtr(IUnknown* other) noexcept
    {
        // A null source or a failed query leaves the holder null.
        if (other) other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&p));
    }
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<IUnknown>(other.p) {}
    CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<IUnknown>(std::move(other)) {}
    CComQIPtr& operator=(IUnknown* other) noexcept
    {
        IUnknown* fresh = nullptr;
        if (other) other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fresh));
        Attach(fresh);
        return *this;
    }
    CComQIPtr& operator=(const CComQIPtr& other) noexcept
    {
        CComPtr<IUnknown>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept
    {
        CComPtr<IUnknown>::operator=(std::move(other));
        return *this;
    }
};

} // namespace bn::com
