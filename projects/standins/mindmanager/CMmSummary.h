// The summary texts of a map.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

// Each of the seven properties is a one-line pair that forwards to get or put with its
// SummaryField, so all of them share the same null, closed-map and allocation handling.
class CMmSummary final : public com::ObjectRoot<CMmSummary>, public com::IDispatchImpl<IMmSummary> {
    BN_INTERFACE_MAP(CMmSummary, IMmSummary)

public:
    // Only the shared MapState is held, so every get reads the current text and a later close of
    // the map is seen at once.
    explicit CMmSummary(std::shared_ptr<MapState> map) : map_(std::move(map)) {}

    HRESULT get_Subject(BSTR* v) override { return get(Subject, v); }
    HRESULT put_Subject(BSTR v) override { return put(Subject, v); }
    HRESULT get_Author(BSTR* v) override { return get(Author, v); }
    HRESULT put_Author(BSTR v) override { return put(Author, v); }
    HRESULT get_Manager(BSTR* v) override { return get(Manager, v); }
    HRESULT put_Manager(BSTR v) override { return put(Manager, v); }
    HRESULT get_Company(BSTR* v) override { return get(Company, v); }
    HRESULT put_Company(BSTR v) override { return put(Company, v); }
    HRESULT get_Category(BSTR* v) override { return get(Category, v); }
    HRESULT put_Category(BSTR v) override { return put(Category, v); }
    HRESULT get_Keywords(BSTR* v) override { return get(Keywords, v); }
    HRESULT put_Keywords(BSTR v) override { return put(Keywords, v); }
    HRESULT get_Description(BSTR* v) override { return get(Description, v); }
    HRESULT put_Description(BSTR v) override { return put(Description, v); }

private:
    ~CMmSummary() = default;
    // get hands back a newly allocated BSTR in value, or null together with an error code; put
    // stores the text through the map state's setSummary.
    HRESULT get(SummaryField field, BSTR* value);
    HRESULT put(SummaryField field, BSTR value);

    std::shared_ptr<MapState> map_;
};

} // namespace bn::standins::mm
