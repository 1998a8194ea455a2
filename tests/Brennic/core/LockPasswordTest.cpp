// Lock passwords are kept as salted hashes; older clear-text values still open their lock.
#include "Brennic/core/LockPassword.h"
#include "ModelFixture.h"

using bn::com::CComBSTR;
using bn::test::ModelTest;

TEST(LockPassword, StoredFormsAndWhatOpensThem)
{
    const std::u16string hashed = StoredLockPassword(u"Geheim 1");
    EXPECT_TRUE(IsHashedLockPassword(hashed));
    EXPECT_EQ(std::u16string::npos, hashed.find(u"Geheim"));
    EXPECT_NE(hashed, StoredLockPassword(u"Geheim 1")) << "every hash has a salt of its own";
    EXPECT_EQ(hashed, StoredLockPassword(hashed)) << "a hash is kept as it is";
    EXPECT_EQ(u"", StoredLockPassword(u""));

    const struct {
        std::u16string stored;
        const char16_t* typed;
        bool opens;
    } cases[] = {
        {hashed, u"Geheim 1", true},
        {hashed, u"geheim 1", false},
        {hashed, u"", false},
        {u"clear", u"clear", true}, // written before passwords were hashed
        {u"clear", u"Clear", false},
        {u"", u"", true},
        {u"", u"x", false},
        // A damaged hash is no hash: only its own text opens the lock.
        {u"bnlock:pbkdf2-sha256:0:AAAA:AAAA", u"bnlock:pbkdf2-sha256:0:AAAA:AAAA", true},
        {u"bnlock:pbkdf2-sha256:99999999:AAAA:AAAA", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.opens, LockPasswordMatches(c.stored, c.typed)) << bn::com::utf16ToUtf8(c.stored);
}

TEST_F(ModelTest, ATopicKeepsOnlyTheHashOfItsLockPassword)
{
    CTask* task = Add(0, u"Topic");
    ASSERT_EQ(S_OK, task->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"pw")));
    CComBSTR stored;
    task->GetLockInfo(nullptr, nullptr, &stored);
    EXPECT_TRUE(LockPasswordMatches(stored.view(), u"pw"));
    // What comes back through SetLockInfo (undo, clipboard, adapters) is not hashed again.
    const std::u16string first(stored.view());
    ASSERT_EQ(S_OK, task->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, stored));
    stored.Empty();
    task->GetLockInfo(nullptr, nullptr, &stored);
    EXPECT_EQ(first, stored.view());
}
