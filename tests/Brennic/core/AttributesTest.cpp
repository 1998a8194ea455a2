// The named attributes of a topic: one value per name, iteration in name order.
#include "Brennic/core/CTaskAttributes.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, bn::com::createObject(&attributes)); }

    // Every pair, as GetFirst/GetNext hand them out.
    std::vector<std::pair<std::u16string, std::u16string>> All()
    {
        std::vector<std::pair<std::u16string, std::u16string>> pairs;
        CComBSTR name, value;
        for (HRESULT hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
             hr = attributes->GetNextAttribute(&name, &value)) {
            pairs.emplace_back(name.view(), value.view());
            name.Empty();
            value.Empty();
        }
        return pairs;
    }

    CComPtr<CTaskAttributes> attributes;
};

} // namespace

TEST_F(AttributesTest, PairsComeInNameOrder)
{
    attributes->SetAttribute(CComBSTR(u"b"), CComBSTR(u"2"));
    attributes->SetAttribute(CComBSTR(u"a"), CComBSTR(u"1"));
    attributes->SetAttribute(CComBSTR(u"c"), CComBSTR(u"3"));
    using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ((Pairs{{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}}), All());
    CComBSTR name, value;
    EXPECT_EQ(S_FALSE, attributes->GetNextAttribute(&name, &value));
    EXPECT_TRUE(!name);
}

TEST_F(AttributesTest, OneValuePerName)
{
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"1"));
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"2"));
    attributes->SetAttribute(CComBSTR(u"alarm"), CComBSTR(u"3"));  // another name
    attributes->SetAttribute(nullptr, CComBSTR(u"null"));
    attributes->SetAttribute(CComBSTR(u""), CComBSTR(u"empty"));  // the same name as null
    const auto pairs = All();
    ASSERT_EQ(3u, pairs.size());
    CComBSTR value;
    attributes->GetAttribute(CComBSTR(u"Alarm"), &value);
    EXPECT_EQ(u"2", value.view());
    value.Empty();
    attributes->GetAttribute(nullptr, &value);
    EXPECT_EQ(u"empty", value.view());
}

TEST_F(AttributesTest, MissingNamesReadAsEmpty)
{
    CComBSTR name, value;
    EXPECT_EQ(S_FALSE, attributes->GetNextAttribute(&name, &value));
    EXPECT_EQ(S_OK, attributes->GetAttribute(CComBSTR(u"never"), &value));
    EXPECT_FALSE(!value);
    EXPECT_EQ(0u, value.Length());
    EXPECT_EQ(S_OK, attributes->GetAttribute(CComBSTR(u"never"), nullptr));
}

TEST_F(AttributesTest, EraseEndsAnIteration)
{
    attributes->SetAttribute(CComBSTR(u"a"), CComBSTR(u"1"));
    attributes->SetAttribute(CComBSTR(u"b"), nullptr);  // a null value stays null
    CComBSTR name, value;
    ASSERT_EQ(S_OK, attributes->GetFirstAttribute(&name, &value));
    attributes->ErraseAllAttributes();
    name.Empty();
    value.Empty();
    EXPECT_EQ(S_FALSE, attributes->GetNextAttribute(&name, &value));
    EXPECT_TRUE(All().empty());
}

TEST_F(AttributesTest, CopiesAreIndependent)
{
    CComPtr<CTaskAttributes> other;
    ASSERT_EQ(S_OK, bn::com::createObject(&other));
    other->SetAttribute(CComBSTR(u"old"), CComBSTR(u"x"));
    attributes->SetAttribute(CComBSTR(u"k"), CComBSTR(u"v"));
    ASSERT_EQ(S_OK, attributes->CopyTo(other));
    attributes->SetAttribute(CComBSTR(u"k"), CComBSTR(u"changed"));
    CComBSTR value, old;
    other->GetAttribute(CComBSTR(u"k"), &value);
    EXPECT_EQ(u"v", value.view());
    other->GetAttribute(CComBSTR(u"old"), &old);
    EXPECT_EQ(0u, old.Length());
}

TEST_F(AttributesTest, PairsAddedDuringAnIterationDoNotMoveIt)
{
    // An iteration goes on with the pair it would have handed out next, whatever was added
    // meanwhile: a name sorting before that pair is not seen, one after it is.
    struct Case {
        const char16_t* added;
        std::vector<std::u16string> rest;
    };
    for (const Case& c : {Case{u"a", {u"d"}}, Case{u"c", {u"d"}}, Case{u"b", {u"d"}}, Case{u"e", {u"d", u"e"}}}) {
        const std::u16string_view added(c.added);
        SCOPED_TRACE(std::string(added.begin(), added.end()));
        attributes->ErraseAllAttributes();
        attributes->SetAttribute(CComBSTR(u"b"), CComBSTR(u"1"));
        attributes->SetAttribute(CComBSTR(u"d"), CComBSTR(u"2"));
        CComBSTR name, value;
        ASSERT_EQ(S_OK, attributes->GetFirstAttribute(&name, &value));
        ASSERT_EQ(u"b", name.view());
        attributes->SetAttribute(CComBSTR(c.added), CComBSTR(u"new"));
        std::vector<std::u16string> rest;
        for (name.Empty(); attributes->GetNextAttribute(&name, nullptr) == S_OK; name.Empty())
            rest.emplace_back(name.view());
        EXPECT_EQ(c.rest, rest);
        // Once over, an iteration stays over whatever is added.
        attributes->SetAttribute(CComBSTR(u"0"), CComBSTR(u"x"));
        EXPECT_EQ(S_FALSE, attributes->GetNextAttribute(&name, nullptr));
    }
}
