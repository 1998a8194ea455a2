// The open document's eight summary properties and its synchronisation flag. It lives inside the
// application object as a member: reference counting and QueryInterface go to the owner's
// IUnknown, which answers IDocumentProperties with this object. The texts are kept compact (the
// name of a map from MindManager is its central topic's caption, which may be megabytes).
#pragma once
#include "Brennic/core/CompactText.h"
#include "platform/com/DispatchImpl.h"
#include "typelib/Brennic.h"

class BNDocumentProperties final : public bn::com::IDispatchImpl<IDocumentProperties> {
public:
    // `owner` answers for this object's identity and lifetime; it must outlive it.
    explicit BNDocumentProperties(IUnknown* owner);
    BNDocumentProperties(const BNDocumentProperties&) = delete;
    BNDocumentProperties& operator=(const BNDocumentProperties&) = delete;
    ~BNDocumentProperties() = default;

    // IUnknown, delegated to the owner.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDocumentProperties
    HRESULT get_Name(BSTR* pbsName) override;
    HRESULT put_Name(BSTR newVal) override;
    HRESULT get_Description(BSTR* pbsDescription) override;
    HRESULT put_Description(BSTR newVal) override;
    HRESULT get_Subject(BSTR* pbsSubject) override;
    HRESULT put_Subject(BSTR newVal) override;
    HRESULT get_Author(BSTR* pbsAuthor) override;
    HRESULT put_Author(BSTR newVal) override;
    HRESULT get_Manager(BSTR* pbsManager) override;
    HRESULT put_Manager(BSTR newVal) override;
    HRESULT get_Company(BSTR* pbsCompany) override;
    HRESULT put_Company(BSTR newVal) override;
    HRESULT get_Category(BSTR* pbsCategory) override;
    HRESULT put_Category(BSTR newVal) override;
    HRESULT get_Keywords(BSTR* pbsKeywords) override;
    HRESULT put_Keywords(BSTR newVal) override;
    HRESULT get_SyncMode(VARIANT_BOOL* vbSyncMode) override;

    // Set when a host application connects for synchronisation; stored as given.
    void SetSyncMode(VARIANT_BOOL syncMode) { m_vbSyncMode = syncMode; }
    // The first `count` characters of the name (all of a shorter one), without a copy of the rest.
    std::u16string NameStart(size_t count) const { return m_name.Start(count); }

private:
    IUnknown* m_pOwner;
    // Never null: a null text is stored as the empty one.
    CompactText m_name, m_description, m_subject, m_author, m_manager, m_company, m_category, m_keywords;
    VARIANT_BOOL m_vbSyncMode = VARIANT_FALSE;
};
