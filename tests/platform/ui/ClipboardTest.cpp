// The desktop's clipboard as the commands use it: blocks put under several formats while it is open
// are offered together, as one content, and the next content replaces them all; the update handlers'
// questions reach the display server once for each content of the clipboard and pass of the event
// loop, with answers that follow every change.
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

using Bytes = std::vector<std::uint8_t>;

TEST(ClipboardTest, BlocksOfSeveralFormatsStayTogether)
{
    qtApp();
    bn::ui::Clipboard& clipboard = bn::ui::clipboard();
    ASSERT_TRUE(clipboard.Open());
    ASSERT_TRUE(clipboard.Empty());
    ASSERT_TRUE(clipboard.SetData(u"BNTestBlock", Bytes{1, 2, 3}));
    ASSERT_TRUE(clipboard.SetData(u"BNTestBeside", Bytes{4, 5}));
    clipboard.Close();

    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(clipboard.GetData(u"BNTestBlock"), std::optional(Bytes{1, 2, 3}));
    EXPECT_EQ(clipboard.GetData(u"BNTestBeside"), std::optional(Bytes{4, 5}));
    clipboard.Close();

    // A later content with one format: the other is gone with the earlier content.
    ASSERT_TRUE(clipboard.Open());
    ASSERT_TRUE(clipboard.Empty());
    ASSERT_TRUE(clipboard.SetData(u"BNTestBlock", Bytes{9}));
    clipboard.Close();
    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(clipboard.GetData(u"BNTestBlock"), std::optional(Bytes{9}));
    EXPECT_FALSE(clipboard.HasData(u"BNTestBeside"));
    clipboard.Close();
}


constexpr char16_t kFormat[] = u"BNTaskClipboardFormat";

void PutOnClipboard(const char* format)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(format), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(mime);
}

TEST(ClipboardTest, AnswersFollowTheClipboardWithinAndAcrossPasses)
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
