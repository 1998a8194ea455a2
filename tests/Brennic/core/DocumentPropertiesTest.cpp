// The document's summary properties, living inside an owner object that answers for them.
#include "Brennic/core/BNDocumentProperties.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Object.h"
#include "support/FakeTaskEvents.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

namespace {

// Stands for the application object, which holds the properties as a member.
class Owner final : public bn::com::ObjectRoot<Owner>, public IUnknown {
    // Only IUnknown is in the map. The test below expects QueryInterface for
    // IID_IDocumentProperties to succeed, and that answer comes from queryExtraInterface.
    BN_INTERFACE_MAP(Owner, IUnknown)

public:
    // The member is given the owner. The first test checks that the member's QueryInterface for
    // IUnknown returns this owner and that its AddRef moves the owner's count.
    Owner() : properties(this) {}
    HRESULT queryExtraInterface(REFIID riid, void** ppv)
    {
        // The pointer handed out is the member itself, not a separate object. The AddRef is on the
        // owner, so the caller's later Release through that pointer balances against the owner's
        // count.
        if (riid == IID_IDocumentProperties) {
            *ppv = static_cast<IDocumentProperties*>(&properties);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    BNDocumentProperties properties;

private:
    // The destructor is private, so only the reference count can end the object's life.
    ~Owner() = default;
};

} // namespace

TEST(DocumentProperties, IdentityAndCountAreTheOwners)
{
    CComPtr<Owner> owner;
    ASSERT_EQ(S_OK, bn::com::createObject(&owner));
    CComPtr<IDocumentProperties> properties;
    ASSERT_EQ(S_OK, owner->QueryInterface(IID_IDocumentProperties, reinterpret_cast<void**>(&properties)));
    // The interface pointer equals the member's address, which shows the member is handed out
    // directly.
    EXPECT_EQ(static_cast<IDocumentProperties*>(&owner->properties), properties.p);
    CComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, properties->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(owner.p), identity.p);
    identity.Release();
    // One count, seen through either.
    const ULONG viaProperties = properties->AddRef();
    const ULONG viaOwner = owner->AddRef();
    EXPECT_EQ(viaProperties + 1, viaOwner);
    // These two Releases balance the two AddRefs above.
    properties->Release();
    owner->Release();
}

TEST(DocumentProperties, TextsStartEmptyAndNullIsStoredAsEmpty)
{
    CComPtr<Owner> owner;
    ASSERT_EQ(S_OK, bn::com::createObject(&owner));
    BNDocumentProperties& p = owner->properties;
    using Get = HRESULT (BNDocumentProperties::*)(BSTR*);
    using Put = HRESULT (BNDocumentProperties::*)(BSTR);
    // Each getter and setter pair goes through the same checks, so all eight text fields behave
    // alike.
    const std::pair<Get, Put> fields[] = {
        {&BNDocumentProperties::get_Name, &BNDocumentProperties::put_Name},
        {&BNDocumentProperties::get_Description, &BNDocumentProperties::put_Description},
        {&BNDocumentProperties::get_Subject, &BNDocumentProperties::put_Subject},
        {&BNDocumentProperties::get_Author, &BNDocumentProperties::put_Author},
        {&BNDocumentProperties::get_Manager, &BNDocumentProperties::put_Manager},
        {&BNDocumentProperties::get_Company, &BNDocumentProperties::put_Company},
        {&BNDocumentProperties::get_Category, &BNDocumentProperties::put_Category},
        {&BNDocumentProperties::get_Keywords, &BNDocumentProperties::put_Keywords},
    };
    int i = 0;
    for (const auto& [get, put] : fields) {
        CComBSTR initial;
        EXPECT_EQ(S_OK, (p.*get)(&initial));
        EXPECT_FALSE(!initial);
        EXPECT_EQ(0u, initial.Length());
        // i runs from 0 to 7, so the fields get distinct texts from "value 0" to "value 7".
        const std::u16string text = u"value " + std::u16string(1, char16_t(u'0' + i++));
        EXPECT_EQ(S_OK, (p.*put)(CComBSTR(text)));
        CComBSTR read;
        (p.*get)(&read);
        EXPECT_EQ(text, read.view());
        // Putting null is accepted, and the getter afterwards returns a non-null empty text rather
        // than null.
        EXPECT_EQ(S_OK, (p.*put)(nullptr));
        CComBSTR cleared;
        (p.*get)(&cleared);
        EXPECT_FALSE(!cleared);
        EXPECT_EQ(0u, cleared.Length());
        EXPECT_EQ(E_POINTER, (p.*get)(nullptr));
    }
}

TEST(DocumentProperties, OnlyTheNameRepaintsTheWindow)
{
    FakeMainWindow window;
    // While the hook lives, the fake window stands in for the main window, and its invalidated
    // field counts repaint requests.
    ScopedModelHook<IMainWindowRepaint> hook(&window);
    CComPtr<Owner> owner;
    ASSERT_EQ(S_OK, bn::com::createObject(&owner));
    owner->properties.put_Author(CComBSTR(u"Ann"));
    EXPECT_EQ(0, window.invalidated);
    owner->properties.put_Name(CComBSTR(u"Plan"));
    EXPECT_EQ(1, window.invalidated);
}

TEST(DocumentProperties, SyncModeIsFalseUntilSet)
{
    CComPtr<Owner> owner;
    ASSERT_EQ(S_OK, bn::com::createObject(&owner));
    // Starting at 1, which is neither VARIANT_FALSE nor VARIANT_TRUE, makes a getter that writes
    // nothing fail the check.
    VARIANT_BOOL sync = 1;
    owner->properties.get_SyncMode(&sync);
    EXPECT_EQ(VARIANT_FALSE, sync);
    owner->properties.SetSyncMode(VARIANT_TRUE);
    owner->properties.get_SyncMode(&sync);
    EXPECT_EQ(VARIANT_TRUE, sync);
}
