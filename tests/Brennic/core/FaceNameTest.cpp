// Face names read as the text they were given, however many fonts share them.
#include "Brennic/core/FaceName.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(FaceNameTest, SharedNamesReadAsGivenThroughCopiesAndAssignments)
{
    FaceName none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(u"", none.str());
    EXPECT_EQ(none, FaceName(u""));

    std::optional<FaceName> arial(std::in_place, u"Arial");
    FaceName same(std::u16string(u"Arial"));
    FaceName other(u"Tahoma");
    EXPECT_EQ(*arial, same);
    EXPECT_FALSE(*arial == other);
    EXPECT_EQ(u"Arial", same);
    EXPECT_EQ(5u, same.size());

    std::vector<FaceName> copies(100, *arial);
    arial.reset();  // the copies keep the name
    for (const FaceName& copy : copies)
        ASSERT_EQ(u"Arial", copy.str());
    copies.clear();
    const FaceName& alias = same;
    same = alias;  // an assignment to itself keeps it
    EXPECT_EQ(u"Arial", same.str());
    same = other;
    EXPECT_EQ(u"Tahoma", same.str());
    other = FaceName(u"Courier New");
    EXPECT_EQ(u"Courier New", other.str());
    EXPECT_EQ(u"Tahoma", same.str());
    FaceName moved(std::move(same));
    EXPECT_EQ(u"Tahoma", moved.str());

    // A name whose last user went comes back as a fresh copy.
    FaceName again(u"Arial");
    EXPECT_EQ(u"Arial", again.str());
}
