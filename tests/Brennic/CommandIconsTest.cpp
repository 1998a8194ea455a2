// The command pictures are drawn when first asked for: a small size answered before the large
// picture is drawn shows exactly what the icon with both pictures shows, enabled and disabled.
#include "Brennic/app/CommandIcons.h"
#include "support/QtApp.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <thread>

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

// The pictures drawn ahead on another thread while the window is made are the ones the icons draw
// themselves, one for every command with a picture, each under a key of its own.
TEST(CommandIconsTest, PicturesDrawnAheadOnAnotherThreadAreTheIconsOwn)
{
    qtApp();
    std::vector<unsigned> ids = CommandIconIds();
    ids.push_back(0); // a command without a picture is passed over
    const auto pictures = CommandPicturesToPredraw(ids);
    ASSERT_EQ(pictures.size(), CommandIconIds().size());
    std::vector<QImage> drawn;
    std::thread([&] {
        for (const auto& picture : pictures)
            drawn.push_back(picture.second());
    }).join();
    std::set<std::uint64_t> keys;
    for (size_t i = 0; i < pictures.size(); ++i) {
        keys.insert(pictures[i].first);
        const unsigned id = CommandIconIds()[i];
        EXPECT_EQ(drawn[i], CommandIcon(id).pixmap(QSize(16, 16)).toImage()) << "command " << id;
    }
    EXPECT_EQ(keys.size(), pictures.size());
}

} // namespace
} // namespace bn::test
