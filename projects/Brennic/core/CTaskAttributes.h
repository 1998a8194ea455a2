// The named text attributes of a topic, a place for plug-ins and document formats to keep their
// own data. Names sort and compare under the user's locale, case-sensitively; a null name is the
// empty name. One iteration cursor per object.
#pragma once
#include "Brennic/core/ModelText.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <string>
#include <vector>

class CTaskAttributes final : public bn::com::ObjectRoot<CTaskAttributes>,
                              public bn::com::IDispatchImpl<ITaskAttributes> {
    BN_INTERFACE_MAP(CTaskAttributes, ITaskAttributes)

public:
    CTaskAttributes() = default;

    // ITaskAttributes
    HRESULT ErraseAllAttributes() override;
    HRESULT GetAttribute(BSTR bsName, BSTR* pbsValue) override;
    HRESULT SetAttribute(BSTR bsName, BSTR bsValue) override;
    HRESULT GetFirstAttribute(BSTR* pbsName, BSTR* pbsValue) override;
    HRESULT GetNextAttribute(BSTR* pbsName, BSTR* pbsValue) override;

    // Replaces the pairs of `other` by copies of these.
    HRESULT CopyTo(CTaskAttributes* other) const;

private:
    struct Pair {
        std::u16string name;
        bn::com::CComBSTR value;
    };
    // Sorted by name. A topic has few attributes, mostly one or none: a flat vector costs one
    // block for them all where a tree costs one node each.
    using Pairs = std::vector<Pair>;

    ~CTaskAttributes() = default;
    // The first pair whose name does not sort before `name`.
    Pairs::iterator LowerBound(std::u16string_view name);

    Pairs m_pairs;
    size_t m_cursor = 0;  // the next pair an iteration hands out; the count when it is over
};
