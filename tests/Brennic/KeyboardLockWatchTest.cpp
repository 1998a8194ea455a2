// The lock keys' state is read from the windowing system only after the first paint and when it may
// have changed.
#include "Brennic/app/KeyboardLockWatch.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// Counts each call of the read function, so the test can check when the watch reads.
int g_reads = 0;
std::optional<KeyboardLocks> g_state;

// Given to the watch as its reader: it counts the call and returns g_state, whose empty value is a
// failed read.
std::optional<KeyboardLocks> CountedRead()
{
    ++g_reads;
    return g_state;
}

TEST(KeyboardLockWatchTest, ReadsAfterStartThenOnlyAfterAKeyOrAnActivation)
{
    bn::test::qtApp();
    g_reads = 0;
    g_state = KeyboardLocks{true, false, true};
    QWidget widget;
    KeyboardLockWatch watch(nullptr, &CountedRead);

    EXPECT_FALSE(watch.Poll()) << "nothing is read before the first paint";
    EXPECT_EQ(g_reads, 0);

    // Start stands for the first paint; from here the first Poll reads once and reports the state.
    watch.Start();
    const std::optional<KeyboardLocks> first = watch.Poll();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->caps);
    EXPECT_FALSE(first->num);
    EXPECT_TRUE(first->scroll);
    EXPECT_FALSE(watch.Poll()) << "nothing hinted at a change";
    EXPECT_EQ(g_reads, 1);

    // Each key event, press and then release, makes one Poll read; the second Poll in each pass
    // finds no hint and reads nothing.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_CapsLock, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &key);
        EXPECT_TRUE(watch.Poll()) << type;
        EXPECT_FALSE(watch.Poll()) << type;
    }
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&widget, &activate);
    g_state.reset(); // the read fails: no lock shows on
    const std::optional<KeyboardLocks> failed = watch.Poll();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->caps || failed->num || failed->scroll);
    // One read after Start, two for the key events and one for the activation: 1 + 2 + 1 = 4.
    EXPECT_EQ(g_reads, 4);
}

} // namespace
