/*
 * Checks that NotifierLink::post sends each word as one newline-ended line over its own connection
 * to the notifier's socket. It returns false when nobody listens, both before a listener starts
 * and after it has gone.
 */
#include "Addins/Alarm/common/NotifierLink.h"
#include "AlarmFixture.h"


namespace
{

using bn::test::AlarmTest;

TEST_F(AlarmTest, APostIsOneLineOnOneConnectionAndFailsWhenNobodyListens)
{
    EXPECT_EQ(NotifierLink::SocketPath().filename(), "BN Notify window");
    EXPECT_FALSE(NotifierLink::post(NotifierLink::Replay));
    {
        bn::test::NotifierListener notifier;
        EXPECT_TRUE(NotifierLink::post(NotifierLink::Reload));
        EXPECT_TRUE(NotifierLink::post(NotifierLink::Replay));
        EXPECT_EQ(notifier.Next(), "reload\n");
        EXPECT_EQ(notifier.Next(), "replay\n");
    }
    // The socket file of a notifier gone: nobody listens.
    EXPECT_FALSE(NotifierLink::post(NotifierLink::Replay));
}

} // namespace
