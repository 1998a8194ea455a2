// Failure codes told to a user: the reason a component gave wins; codes a user can act on are said
// in words; any other shows its code.
#include "common/FailureReason.h"
#include "common/OpenRefusal.h"

#include <gtest/gtest.h>

namespace
{

TEST(FailureReason, CodesAUserCanActOnAreSaidInWords)
{
    const std::u16string gone = u"The program doing the work for it went away before it was done.";
    const std::pair<long, std::u16string> cases[] = {
        {long(0x800706BA), gone},                            // the server is unavailable
        {long(0x80010108), gone},                            // disconnected
        {long(0x80070070), u"The disk is full."},            // ERROR_DISK_FULL
        {long(0x80030070), u"The disk is full."},            // STG_E_MEDIUMFULL
        {long(0x8007000E), u"There is not enough memory for it."},
        {long(0x80070005), u"Access to the file or its folder is denied."},
        {long(0x80004005), u"It could not be written (error 0x80004005)."},
    };
    for (const auto& [code, said] : cases) {
        EXPECT_EQ(SaveFailureReason(u"", code), said) << std::hex << code;
        EXPECT_EQ(SaveFailureReason(u"The map is read-only.", code), u"The map is read-only.");
    }
    EXPECT_EQ(OpenFailureReason(u"", long(0x800706BA)), gone);
    EXPECT_EQ(OpenFailureReason(u"", long(0x80004005)), u"It could not be read as a document (error 0x80004005).");
    EXPECT_EQ(SaveFailureReason(u"", 1), u"") << "S_FALSE is no failure";
}

} // namespace
