// Aggregation: an object created inside an outer object, which hands the object's interfaces out as
// its own. The outer object holds the inner IUnknown made here; every other interface of the object
// delegates its IUnknown members to the outer object, so clients see one identity and one count.
//
//   class CThing final : public ObjectRoot<CThing>, public IDispatchImpl<IThing> {
//       BN_INTERFACE_MAP(CThing, IThing)
//   public:
//       static constexpr bool bnAggregatable = true;
//   ...
//   IUnknown* inner = nullptr;
//   HRESULT hr = bn::com::createAggregated<CThing>(outer, &inner); // the outer object keeps `inner`
#pragma once
#include "platform/com/Object.h"

namespace bn::com
{

template <class T>
concept Aggregatable = requires { requires T::bnAggregatable; };

// The inner IUnknown of an aggregated T: it alone counts the object's own references and answers
// IUnknown with itself, so the outer object can tell it from the object's delegating faces.
template <class T> class AggregateInner final : public IUnknown
{
  public:
    explicit AggregateInner(T* object) : object_(object) {}
    AggregateInner(const AggregateInner&) = delete;
    AggregateInner& operator=(const AggregateInner&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return object_->bnInnerQueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return object_->bnInnerAddRef(); }
    ULONG Release() override
    {
        const ULONG left = object_->bnInnerRelease();
        if (left == 0) delete this;
        return left;
    }

  private:
    ~AggregateInner() = default;
    T* object_; // owned through its count: the last inner release destroys it
};

// Creates T inside `outer` and answers its inner IUnknown with one reference.
template <Aggregatable T> HRESULT createAggregated(IUnknown* outer, IUnknown** inner)
{
    if (!inner) return E_POINTER;
    *inner = nullptr;
    if (!outer) return E_INVALIDARG;
    T* object = nullptr;
    const HRESULT hr = createObject(&object); // one reference of its own, taken before it delegates
    if (FAILED(hr)) return hr;
    auto* made = new (std::nothrow) AggregateInner<T>(object);
    if (!made) {
        object->Release();
        return E_OUTOFMEMORY;
    }
    object->bnSetOuter(outer);
    *inner = made;
    return S_OK;
}

} // namespace bn::com
