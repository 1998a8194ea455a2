// An icon whose pictures are drawn when they are first asked for. A window made with an icon for
// every command, most of them in menus not yet opened, would otherwise draw them all before its
// first paint.
#pragma once
#include <QIcon>

#include <functional>

namespace bn::ui
{

// `draw(smallOnly)` makes the icon: with its 16-pixel picture alone when `smallOnly`, with every
// picture otherwise. Every question goes to what it made, so what shows is what the whole icon
// shows: a size of at most 16 pixels on a screen of pixel ratio 1 takes the 16-pixel picture either
// way, so the larger pictures are made only for a larger size or a higher pixel ratio.
QIcon lazyIcon(std::function<QIcon(bool smallOnly)> draw);

} // namespace bn::ui
