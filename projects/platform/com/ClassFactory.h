// The class object of one implementation class, as DllGetClassObject hands it out
// (platform/registry/InprocServer.h defines a component's exports around it).
//
// The factory itself does not hold the module: clients that keep it call LockServer, as COM expects.
// Objects are created with their default constructor; inside an outer object only when the class
// allows it (Aggregate.h), and then only for IUnknown, as COM requires.
#pragma once
#include "platform/com/Aggregate.h"

namespace bn::com
{

template <class T> class ClassFactory final : public ObjectRoot<ClassFactory<T>, ModuleLock::None>, public IClassFactory
{
    BN_INTERFACE_MAP(ClassFactory, IClassFactory)

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) {
            if constexpr (Aggregatable<T>) {
                if (riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
                return createAggregated<T>(outer, reinterpret_cast<IUnknown**>(ppv));
            } else {
                return CLASS_E_NOAGGREGATION;
            }
        }
        return createInstance<T>(riid, ppv);
    }

    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            Module::lock();
        else
            Module::unlock();
        return S_OK;
    }

  private:
    ~ClassFactory() = default;
};

// Answers `riid` of a new class object for T (normally IClassFactory).
template <class T> HRESULT getClassObject(REFIID riid, void** ppv)
{
    return createInstance<ClassFactory<T>>(riid, ppv);
}

} // namespace bn::com
