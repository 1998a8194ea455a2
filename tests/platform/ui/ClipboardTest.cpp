// The system clipboard as the update handlers ask it: one question to the display server for each
// content of the clipboard and pass of the event loop, answers that follow every change.
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardGeneration.h"
#include "support/QtApp.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

constexpr char16_t kFormat[] = u"BNTaskClipboardFormat";

void PutOnClipboard(const char* format)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(format), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(mime);
}

TEST(Clipboard, AnswersFollowTheClipboardWithinAndAcrossPasses)
{
    qtApp();
    bn::ui::Clipboard& clipboard = bn::ui::clipboard();
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();

    const std::uint64_t first = bn::ui::clipboardGeneration();
    EXPECT_EQ(first, bn::ui::clipboardGeneration()) << "the same content within one pass";
    EXPECT_FALSE(clipboard.HasData(kFormat));

    // A change within the pass is seen at once.
    PutOnClipboard("BNTaskClipboardFormat");
    EXPECT_NE(first, bn::ui::clipboardGeneration());
    EXPECT_TRUE(clipboard.HasData(kFormat));
    EXPECT_FALSE(clipboard.HasData(u"text/plain"));
    ASSERT_TRUE(clipboard.Open());
    ASSERT_TRUE(clipboard.Empty());
    clipboard.Close();
    EXPECT_FALSE(clipboard.HasData(kFormat));

    // The next pass of the event loop asks again (another program may have changed it).
    const std::uint64_t before = bn::ui::clipboardGeneration();
    QCoreApplication::processEvents();
    EXPECT_NE(before, bn::ui::clipboardGeneration());
}

} // namespace
} // namespace bn::test
