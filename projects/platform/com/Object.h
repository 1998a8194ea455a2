// Reference-counted COM objects with a table-driven QueryInterface.
//
//   class CThing final : public bn::com::ObjectRoot<CThing>, public ISomething, public bn::com::IDispatchImpl<ITask> {
//       BN_INTERFACE_MAP(CThing, ISomething, ITask)   // IUnknown answers with ISomething, IDispatch with ITask
//   public:
//       CThing(int size);                             // constructors public, called by createObject only
//       HRESULT finalConstruct();                     // optional: runs with one reference held; a failure destroys
//       void finalRelease();                          // optional: runs before the destructor, at teardown count
//       HRESULT queryExtraInterface(REFIID riid, void** ppv); // optional: tear-offs, aggregated members
//       // ... ISomething and ITask members (IDispatch's four come from IDispatchImpl<ITask>) ...
//   private:
//       ~CThing();                                    // never public: only Release destroys
//   };
//
//   bn::com::CComPtr<CThing> thing;
//   HRESULT hr = bn::com::createObject(&thing, 42);             // the object with one reference
//   hr = bn::com::createInstance<CThing>(riid, ppv, 42);        // or straight to an interface
//
// Rules the templates enforce: the class is final, its destructor is not public, every listed
// interface derives from IUnknown, has no virtual destructor and is a base of the class. Each live
// object counts in the module's lock count (Module.h) unless it derives from
// ObjectRoot<T, ModuleLock::None> (class factories do: LockServer counts for them).
//
// An entry `bn::com::Alias<IBase, IDerived>` answers IBase's IID with the IDerived subobject, for an
// interface reached through a later version of it.
//
// Aggregation: a class that declares `static constexpr bool bnAggregatable = true;` may be created
// inside an outer object (Aggregate.h, ClassFactory.h). Its IUnknown members then delegate to the
// outer object, and the outer object holds it through a separate inner IUnknown.
#pragma once
#include "platform/com/Module.h"
#include "platform/com/Unknown.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace bn::com
{

enum class ModuleLock { Counted, None };

template <class Itf, class Via> struct Alias {
};

namespace detail
{

struct InterfaceEntry {
    const IID* iid;        // nullptr ends the table
    std::uintptr_t offset; // of the interface's subobject inside the most derived object
};

template <class E> struct EntryTraits {
    using Answer = E;
    using Via = E;
};
template <class I, class V> struct EntryTraits<Alias<I, V>> {
    using Answer = I;
    using Via = V;
};

template <class T, class E> constexpr bool checkEntry()
{
    using A = typename EntryTraits<E>::Answer;
    using V = typename EntryTraits<E>::Via;
    static_assert(std::is_base_of_v<IUnknown, A>, "an interface map entry must be a COM interface");
    static_assert(std::is_base_of_v<A, V>, "Alias<IBase, IDerived>: IDerived must derive from IBase");
    static_assert(std::is_base_of_v<V, T>, "the class does not derive from a listed interface");
    static_assert(!std::has_virtual_destructor_v<A> && !std::has_virtual_destructor_v<V>,
                  "a COM interface has no virtual destructor: it would shift the vtable slots");
    return true;
}

template <class T, class Itf, class Via> std::uintptr_t offsetOf(T* object)
{
    return reinterpret_cast<std::uintptr_t>(static_cast<Itf*>(static_cast<Via*>(object))) -
           reinterpret_cast<std::uintptr_t>(object);
}

// Index of the first entry whose subobject is an IDispatch, or -1.
template <class... Vias> constexpr int firstDispatch()
{
    int index = 0, found = -1;
    ((found < 0 && std::is_base_of_v<IDispatch, Vias> ? found = index : 0, ++index), ...);
    return found;
}

// The table of one class: IUnknown first (the object's identity, through the first entry), then
// the entries as listed, then IDispatch through the first dispatch interface unless an entry
// already answers it. Base offsets are the same for every object of a final class, so the table is
// computed once, from the first object that is asked.
template <class T, class First, class... Rest> const InterfaceEntry* interfaceTable(T* object)
{
    static_assert((checkEntry<T, First>() && ... && checkEntry<T, Rest>()));
    using Vias = std::tuple<typename EntryTraits<First>::Via, typename EntryTraits<Rest>::Via...>;
    constexpr int dispatchIndex = firstDispatch<typename EntryTraits<First>::Via, typename EntryTraits<Rest>::Via...>();
    constexpr bool listsDispatch = std::is_same_v<typename EntryTraits<First>::Answer, IDispatch> ||
                                   (std::is_same_v<typename EntryTraits<Rest>::Answer, IDispatch> || ...);
    constexpr bool addDispatch = dispatchIndex >= 0 && !listsDispatch;
    constexpr size_t size = 2 + sizeof...(Rest) + (addDispatch ? 1 : 0) + 1;

    static const std::array<InterfaceEntry, size> table = [object] {
        std::array<InterfaceEntry, size> t{};
        size_t k = 0;
        using FirstVia = typename EntryTraits<First>::Via;
        t[k++] = {&IID_IUnknown, offsetOf<T, IUnknown, FirstVia>(object)};
        t[k++] = {&BN_UUIDOF(typename EntryTraits<First>::Answer),
                  offsetOf<T, typename EntryTraits<First>::Answer, FirstVia>(object)};
        ((t[k++] = {&BN_UUIDOF(typename EntryTraits<Rest>::Answer),
                    offsetOf<T, typename EntryTraits<Rest>::Answer, typename EntryTraits<Rest>::Via>(object)}),
         ...);
        if constexpr (addDispatch)
            t[k++] = {&IID_IDispatch,
                      offsetOf<T, IDispatch, std::tuple_element_t<size_t(dispatchIndex), Vias>>(object)};
        t[k] = {nullptr, 0};
        return t;
    }();
    return table.data();
}

} // namespace detail

// Count kept while an object is being torn down, so AddRef/Release pairs made by the destructor
// (or by objects it releases that call back) never reach zero a second time.
constexpr ULONG kTeardownRefCount = 0x40000000;

template <class T, ModuleLock Lock = ModuleLock::Counted> class ObjectRoot
{
  public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // Hooks, replaced by declaring a member of the same name in T.
    HRESULT finalConstruct() { return S_OK; }
    void finalRelease() {}
    HRESULT queryExtraInterface(REFIID, void** ppv)
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    // The outer object's IUnknown while this object is aggregated; null otherwise.
    IUnknown* bnOuter() const { return outer_; }
    // Set once, right after creation, by the aggregate that holds the object.
    void bnSetOuter(IUnknown* outer) { outer_ = outer; }

  protected:
    ObjectRoot()
    {
        if constexpr (Lock == ModuleLock::Counted) Module::lock();
    }
    ~ObjectRoot()
    {
        if constexpr (Lock == ModuleLock::Counted) Module::unlock();
    }

    // The three below are called by the members BN_INTERFACE_MAP writes into T.
    template <class First, class... Rest> HRESULT bnTableQuery(REFIID riid, void** ppv)
    {
        T* self = static_cast<T*>(this);
        for (const detail::InterfaceEntry* e = detail::interfaceTable<T, First, Rest...>(self); e->iid; ++e) {
            if (*e->iid == riid) {
                *ppv = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(self) + e->offset);
                self->AddRef();
                return S_OK;
            }
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG bnAddRef() { return ++refs_; }
    // Returns the count left; at zero it has already moved the count to kTeardownRefCount.
    ULONG bnReleaseRef()
    {
        const ULONG left = --refs_;
        if (left == 0) refs_ = kTeardownRefCount;
        return left;
    }

  private:
    std::atomic<ULONG> refs_{0};
    IUnknown* outer_ = nullptr; // not held: the outer object owns this one
};

// Writes IUnknown's three members into the class. Place it first in the class body; it leaves the
// access at public.
#define BN_INTERFACE_MAP(Class, ...)                                                                                   \
  public:                                                                                                              \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                                           \
    {                                                                                                                  \
        if (IUnknown* outer = this->bnOuter()) return outer->QueryInterface(riid, ppv);                                \
        return bnInnerQueryInterface(riid, ppv);                                                                       \
    }                                                                                                                  \
    ULONG AddRef() override                                                                                            \
    {                                                                                                                  \
        if (IUnknown* outer = this->bnOuter()) return outer->AddRef();                                                 \
        return this->bnAddRef();                                                                                       \
    }                                                                                                                  \
    ULONG Release() override                                                                                           \
    {                                                                                                                  \
        if (IUnknown* outer = this->bnOuter()) return outer->Release();                                                \
        return bnInnerRelease();                                                                                       \
    }                                                                                                                  \
    /* The object's own IUnknown, which an aggregate's inner unknown answers with. */                                  \
    HRESULT bnInnerQueryInterface(REFIID riid, void** ppv)                                                             \
    {                                                                                                                  \
        if (!ppv) return E_POINTER;                                                                                    \
        const HRESULT hr = this->template bnTableQuery<__VA_ARGS__>(riid, ppv);                                        \
        return hr == E_NOINTERFACE ? this->queryExtraInterface(riid, ppv) : hr;                                        \
    }                                                                                                                  \
    ULONG bnInnerAddRef()                                                                                              \
    {                                                                                                                  \
        return this->bnAddRef();                                                                                       \
    }                                                                                                                  \
    ULONG bnInnerRelease()                                                                                             \
    {                                                                                                                  \
        static_assert(std::is_final_v<Class>, "COM implementation classes are final");                                 \
        static_assert(!std::is_destructible_v<Class>, "the destructor must not be public: Release destroys");          \
        const ULONG left = this->bnReleaseRef();                                                                       \
        if (left == 0) {                                                                                               \
            this->finalRelease();                                                                                      \
            delete this;                                                                                               \
        }                                                                                                              \
        return left;                                                                                                   \
    }                                                                                                                  \
    HRESULT bnFinalConstruct()                                                                                         \
    {                                                                                                                  \
        return this->finalConstruct();                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
  public:

// Creates an object holding one reference for the caller. Exceptions from the constructor or
// finalConstruct end here as HRESULTs.
template <class T, class... Args> HRESULT createObject(T** out, Args&&... args)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    T* object = nullptr;
    try {
        object = new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    object->AddRef();
    HRESULT hr;
    try {
        hr = object->bnFinalConstruct();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_FAIL;
    }
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    *out = object;
    return S_OK;
}

// Creates an object and answers the interface `riid` of it.
template <class T, class... Args> HRESULT createInstance(REFIID riid, void** ppv, Args&&... args)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    T* object = nullptr;
    HRESULT hr = createObject(&object, std::forward<Args>(args)...);
    if (FAILED(hr)) return hr;
    hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

} // namespace bn::com
