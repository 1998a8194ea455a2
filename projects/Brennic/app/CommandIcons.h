// The pictures of the main window's commands: plain 16 by 16 pictures drawn for this program in one
// style (dark outline, flat fills), one per command id.
#pragma once
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The picture of the command, or a null icon for a command shown without one.
QIcon CommandIcon(unsigned id);
// Every command id that has a picture.
const std::vector<unsigned>& CommandIconIds();
// The 16-pixel pictures of these commands (those without one are passed over), to draw ahead
// (bn::ui::predrawIcons).
std::vector<std::pair<std::uint64_t, std::function<QImage()>>> CommandPicturesToPredraw(
    const std::vector<unsigned>& ids);
