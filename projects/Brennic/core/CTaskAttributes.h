// The named text attributes of a topic, a place for plug-ins and document formats to keep their
// own data. Names sort and compare under the user's locale, case-sensitively; a null name is the
// empty name. One iteration cursor per object.
#pragma once
#include "Brennic/core/ModelText.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <map>
#include <string>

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
    struct NameLess {
        bool operator()(const std::u16string& a, const std::u16string& b) const { return CompareUserLocale(a, b) < 0; }
    };
    using Pairs = std::map<std::u16string, bn::com::CComBSTR, NameLess>;

    ~CTaskAttributes() = default;

    Pairs m_pairs;
    Pairs::const_iterator m_cursor = m_pairs.end();
};
