// The editor's pictures are drawn when first asked for: a small size answered before the large
// picture is drawn shows exactly what the icon with both pictures shows, enabled and disabled.
#include "platform/richtext/EditorIcons.h"
#include "support/QtApp.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <thread>

namespace bn::test
{
namespace
{

using bn::richtext::EditorIcon;
using bn::richtext::editorIcon;

TEST(EditorIconsTest, SmallSizesAskedFirstShowWhatTheWholeIconShows)
{
    qtApp();
    for (int i = int(EditorIcon::Open); i <= int(EditorIcon::LineColor); ++i) {
        const auto icon = EditorIcon(i);
        for (const QSize size : {QSize(16, 16), QSize(12, 12)}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QIcon lazy = editorIcon(icon);
                const QImage early = lazy.pixmap(size, mode).toImage();
                const QIcon whole = editorIcon(icon);
                ASSERT_EQ(whole.availableSizes().size(), 2) << i << ": both pictures drawn";
                EXPECT_EQ(early, whole.pixmap(size, mode).toImage())
                    << "picture " << i << " at " << size.width() << " mode " << int(mode);
                EXPECT_EQ(lazy.actualSize(size), whole.actualSize(size)) << i;
            }
        }
        EXPECT_FALSE(editorIcon(icon).pixmap(QSize(16, 16)).toImage().isNull()) << i;
    }
}

// The pictures drawn ahead on another thread while the window is made are the ones the icons draw
// themselves, one for every picture.
TEST(EditorIconsTest, PicturesDrawnAheadOnAnotherThreadAreTheIconsOwn)
{
    qtApp();
    const auto pictures = bn::richtext::editorPicturesToPredraw();
    ASSERT_EQ(pictures.size(), size_t(int(EditorIcon::LineColor) + 1));
    std::vector<QImage> drawn;
    std::thread([&] {
        for (const auto& picture : pictures)
            drawn.push_back(picture.second());
    }).join();
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(drawn[i], editorIcon(EditorIcon(i)).pixmap(QSize(16, 16)).toImage()) << "picture " << i;
}

} // namespace
} // namespace bn::test
