// The class object of one personality: the client's creation makes the program of that version
// (its model, hidden window and add-ins) and hands out its application object. The process serves
// one creation of either class.
#pragma once
#include "platform/com/Object.h"

#include <functional>

namespace bn::standins::mm {

class MmProgram;

class MmClassFactory final : public com::ObjectRoot<MmClassFactory, com::ModuleLock::None>, public IClassFactory {
    BN_INTERFACE_MAP(MmClassFactory, IClassFactory)

public:
    // `program` makes (or gives) the process's program for a version.
    MmClassFactory(int version, std::function<MmProgram*(int version)> program)
        : version_(version), program_(std::move(program))
    {
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    HRESULT LockServer(BOOL) override { return S_OK; } // the process serves its one client anyway

private:
    ~MmClassFactory() = default;
    int version_;
    std::function<MmProgram*(int version)> program_;
};

} // namespace bn::standins::mm
