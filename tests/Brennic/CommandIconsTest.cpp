// The command pictures are drawn when first asked for: a small size answered before the large
// picture is drawn shows exactly what the icon with both pictures shows, enabled and disabled.
#include "Brennic/app/CommandIcons.h"
#include "support/QtApp.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

TEST(CommandIconsTest, SmallSizesAskedFirstShowWhatTheWholeIconShows)
{
    qtApp();
    ASSERT_FALSE(CommandIconIds().empty());
    for (unsigned id : CommandIconIds()) {
        for (const QSize size : {QSize(16, 16), QSize(12, 12), QSize(16, 10)}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QIcon lazy = CommandIcon(id);
                const QImage early = lazy.pixmap(size, mode).toImage();
                const QIcon whole = CommandIcon(id);
                ASSERT_EQ(whole.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)})) << id;
                EXPECT_EQ(early, whole.pixmap(size, mode).toImage())
                    << "command " << id << " at " << size.width() << "x" << size.height() << " mode " << int(mode);
                EXPECT_EQ(lazy.actualSize(size), whole.actualSize(size)) << id;
            }
        }
        // A size beyond the small picture takes the large one.
        EXPECT_EQ(CommandIcon(id).pixmap(QSize(32, 32)).size(), QSize(32, 32)) << id;
    }
}

} // namespace
} // namespace bn::test
