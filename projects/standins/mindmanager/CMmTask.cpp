/*
 * Reads and writes the task fields of one topic. Every accessor goes through the generic get and
 * put, which run inside the part's read and change helpers and pick the MapTask member with a
 * lambda from BN_TASK_FIELD. Number setters check their range first; text setters take the BSTR as
 * text.
 */
#include "standins/mindmanager/CMmTask.h"

namespace bn::standins::mm {

namespace {

// Both bounds are included, so inRange(3, 1, 3) is true and inRange(4, 1, 3) is false.
bool inRange(LONG v, LONG low, LONG high) { return v >= low && v <= high; }

} // namespace

template <class T, class Field> HRESULT CMmTask::get(T* out, Field field)
{
    if (!out) return E_POINTER;
    return read([&](const MapTopic& t) {
        // read gives a const topic while the field lambdas take a non-const MapTask, hence the
        // const_cast; the value is only read here.
        auto& value = field(const_cast<MapTask&>(t.task));
        if constexpr (std::is_same_v<T, BSTR>) {
            return copyText(value, out);
        } else {
            *out = value;
            return S_OK;
        }
    });
}

template <class T, class Field> HRESULT CMmTask::put(T value, Field field)
{
    return change([&](MapTopic& t) {
        // BSTRs are stored as text through bstrView; DATE and LONG values are assigned as they
        // come.
        if constexpr (std::is_same_v<T, BSTR>)
            field(t.task) = com::bstrView(value);
        else
            field(t.task) = value;
        return S_OK;
    });
}

// The explicit auto& return type makes the lambda return a reference to the member, so the
// assignment in put writes into the task itself.
#define BN_TASK_FIELD(member) [](MapTask& k) -> auto& { return k.member; }

HRESULT CMmTask::get_StartDate(DATE* v) { return get(v, BN_TASK_FIELD(start)); }
HRESULT CMmTask::put_StartDate(DATE v) { return put(v, BN_TASK_FIELD(start)); }
HRESULT CMmTask::get_DueDate(DATE* v) { return get(v, BN_TASK_FIELD(due)); }
HRESULT CMmTask::put_DueDate(DATE v) { return put(v, BN_TASK_FIELD(due)); }
HRESULT CMmTask::get_DurationHours(LONG* v) { return get(v, BN_TASK_FIELD(durationHours)); }
HRESULT CMmTask::get_DurationUnit(LONG* v) { return get(v, BN_TASK_FIELD(durationUnit)); }
HRESULT CMmTask::get_Priority(LONG* v) { return get(v, BN_TASK_FIELD(priority)); }
HRESULT CMmTask::get_Complete(LONG* v) { return get(v, BN_TASK_FIELD(complete)); }
HRESULT CMmTask::get_Categories(BSTR* v) { return get(v, BN_TASK_FIELD(categories)); }
HRESULT CMmTask::put_Categories(BSTR v) { return put(v, BN_TASK_FIELD(categories)); }
HRESULT CMmTask::get_Resources(BSTR* v) { return get(v, BN_TASK_FIELD(resources)); }
HRESULT CMmTask::put_Resources(BSTR v) { return put(v, BN_TASK_FIELD(resources)); }

// Numbers outside their range are refused before anything changes (no events either).
HRESULT CMmTask::put_DurationHours(LONG v)
{
    // Zero hours is accepted and only negative values are refused; dates and text have no check at
    // all.
    if (v < 0) return E_INVALIDARG;
    return put(v, BN_TASK_FIELD(durationHours));
}

HRESULT CMmTask::put_DurationUnit(LONG v)
{
    if (!inRange(v, 1, 3)) return E_INVALIDARG;
    return put(v, BN_TASK_FIELD(durationUnit));
}

HRESULT CMmTask::put_Priority(LONG v)
{
    if (!inRange(v, 0, 9)) return E_INVALIDARG;
    return put(v, BN_TASK_FIELD(priority));
}

HRESULT CMmTask::put_Complete(LONG v)
{
    if (!inRange(v, -1, 100)) return E_INVALIDARG;
    return put(v, BN_TASK_FIELD(complete));
}

#undef BN_TASK_FIELD

} // namespace bn::standins::mm
