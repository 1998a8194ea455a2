// The desktop's clipboard as the commands use it: blocks put under several formats while it is open
// are offered together, as one content, and the next content replaces them all.
#include "platform/ui/Clipboard.h"
#include "support/QtApp.h"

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

} // namespace
} // namespace bn::test
