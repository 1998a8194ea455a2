// A topic's text that copies of the topic (the snapshots undo keeps) share rather than duplicate: a
// stored text is never changed, only replaced, so a copy is one more owner of the same characters.
// A link or list of categories of many megabytes then costs one copy however many steps hold it.
#pragma once
#include "platform/com/ComBstr.h"

#include <memory>

class SharedText {
public:
    // The text; null for a null one. It stays valid until the field is replaced.
    const bn::com::CComBSTR& Get() const;
    // Takes `text` over (a null one too). E_OUTOFMEMORY, the field unchanged, when it cannot.
    HRESULT Adopt(bn::com::CComBSTR&& text);

private:
    std::shared_ptr<const bn::com::CComBSTR> m_text;  // none: null
};
