// One-dimensional arrays of VARIANT: what automation collections hand over. The layout is private
// to this file; callers go through the functions.
#include "platform/com/Variant.h"

#include <limits>
#include <new>

// Element i of elements answers the caller's index lowerBound + i; with lowerBound 1 and count 3
// the valid indices are 1 to 3.
struct SAFEARRAY {
    LONG lowerBound;
    ULONG count;
    VARIANT* elements;
};

namespace
{

// Index -> element, or nullptr when the index is outside the bounds.
VARIANT* element(SAFEARRAY* psa, const LONG* indices)
{
    if (!psa || !indices) return nullptr;
    // Only the first index is read, as arrays here have one dimension; the difference is taken in
    // 64 bits so that an index far below lowerBound cannot wrap into range.
    const int64_t offset = int64_t(indices[0]) - psa->lowerBound;
    if (offset < 0 || offset >= int64_t(psa->count)) return nullptr;
    return &psa->elements[offset];
}

// Example: lowerBound 2147483647 with count 2 would end at 2147483648 and is refused; with count 0
// any lower bound is accepted.
SAFEARRAY* allocate(LONG lowerBound, ULONG count)
{
    // The upper bound must still be a LONG.
    if (count > 0 && int64_t(lowerBound) + int64_t(count) - 1 > std::numeric_limits<LONG>::max()) return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY{lowerBound, count, nullptr};
    if (!psa) return nullptr;
    // An empty array still gets one slot, so elements is never null and SafeArrayAccessData has a
    // pointer to give; only the first count slots are initialized and later cleared.
    psa->elements = new (std::nothrow) VARIANT[count ? count : 1];
    if (!psa->elements) {
        delete psa;
        return nullptr;
    }
    for (ULONG i = 0; i < count; ++i)
        VariantInit(&psa->elements[i]);
    return psa;
}

} // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    if (vt != VT_VARIANT) return nullptr;
    return allocate(lLbound, cElements);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa) return S_OK;
    for (ULONG i = 0; i < psa->count; ++i)
        VariantClear(&psa->elements[i]);
    delete[] psa->elements;
    delete psa;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    *plLbound = psa->lowerBound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    *plUbound = static_cast<LONG>(int64_t(psa->lowerBound) + int64_t(psa->count) - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    VARIANT* source = element(psa, rgIndices);
    if (!source) return DISP_E_BADINDEX;
    // pv is an out parameter: whatever it held is not ours to free.
    auto* out = static_cast<VARIANT*>(pv);
    VariantInit(out);
    return VariantCopy(out, source);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    VARIANT* target = element(psa, rgIndices);
    if (!target) return DISP_E_BADINDEX;
    // The target is not reset first: it is the array's own element, already initialized, unlike
    // GetElement's out parameter.
    return VariantCopy(target, static_cast<const VARIANT*>(pv));
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return E_INVALIDARG;
    SAFEARRAY* copy = allocate(psa->lowerBound, psa->count);
    if (!copy) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < psa->count; ++i) {
        // Every element of copy starts initialized by allocate, so on a failure partway
        // SafeArrayDestroy can clear all of them.
        const HRESULT hr = VariantCopy(&copy->elements[i], &psa->elements[i]);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData) return E_INVALIDARG;
    *ppvData = psa->elements;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return psa ? S_OK : E_INVALIDARG; }
