/*
 * Makes the application object for one version: it gets that version's program through the
 * callback, starts it, and asks it for the requested interface.
 */
#include "standins/mindmanager/program/MmClassFactory.h"

#include "standins/mindmanager/program/MmProgram.h"

namespace bn::standins::mm {

HRESULT MmClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    MmProgram* program = program_(version_);
    if (!program || program->version() != version_) return CO_E_SERVER_EXEC_FAILURE;
    program->start();
    return program->application(riid, ppv);
}

} // namespace bn::standins::mm
