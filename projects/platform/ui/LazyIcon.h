// An icon whose pictures are drawn when they are first asked for. A window made with an icon for
// every command, most of them in menus not yet opened, would otherwise draw them all before its
// first paint. The small pictures of the icons that the first paint shows may be drawn ahead, on a
// thread of their own, while the window is being made (predrawIcons).
#pragma once
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

namespace bn::ui
{

// `draw(smallOnly)` makes the icon: with its 16-pixel picture alone when `smallOnly`, with every
// picture otherwise. Every question goes to what it made, so what shows is what the whole icon
// shows: a size of at most 16 pixels on a screen of pixel ratio 1 takes the 16-pixel picture either
// way, so the larger pictures are made only for a larger size or a higher pixel ratio. An icon with
// a `key` other than 0 takes its 16-pixel picture from predrawIcons when that picture is done by
// then; `draw(true)` must then make the icon of smallIconPicture(paint) for the same paint.
QIcon lazyIcon(std::function<QIcon(bool smallOnly)> draw, std::uint64_t key = 0);

// A 16 by 16 transparent picture painted by `paint` on an image, so that any thread can draw it.
QImage smallIconPicture(const std::function<void(QPainter&)>& paint);
// The icon of a small picture, as lazy icons' `draw(true)` makes it.
QIcon smallIcon(const QImage& picture);

// Starts drawing the pictures, in order, on a thread of its own; each is kept under its key until a
// lazy icon with that key asks for its 16-pixel picture. A picture asked for before it is drawn is
// drawn by the icon, as without this. Only on a screen of pixel ratio 1, where the 16-pixel
// pictures are the ones shown.
void predrawIcons(std::vector<std::pair<std::uint64_t, std::function<QImage()>>> pictures);
// Stops drawing ahead and waits for the thread; what was drawn is dropped. Before the application
// object goes.
void stopPredrawingIcons();

} // namespace bn::ui
