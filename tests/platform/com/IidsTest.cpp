/*
 * Checks that IID_IUnknown and IID_IDispatch differ and that IID_IDispatch holds its expected
 * fixed bytes.
 */
#include "platform/com/Unknown.h"

#include <gtest/gtest.h>

TEST(Iids, WellKnownInterfacesDiffer)
{
    EXPECT_FALSE(IID_IUnknown == IID_IDispatch);
    EXPECT_TRUE(IID_IDispatch.Data1 == 0x00020400u && IID_IDispatch.Data4[0] == 0xC0 && IID_IDispatch.Data4[7] == 0x46);
}
