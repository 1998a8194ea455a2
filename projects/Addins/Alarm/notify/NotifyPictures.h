// The notifier's pictures: files in "BNNotify.res" beside the program, named after their ids
// (icon 128 the clock, 202-205 the pop-up's buttons, 207 the About box's picture) and the tool
// bar's strip "toolbar128.png".
#pragma once
#include <QIcon>
#include <QPixmap>

namespace NotifyPictures
{
// A null pixmap when the picture is missing.
QPixmap Picture(int id);
// The program's icon (picture 128).
QIcon ProgramIcon();
// Image `index` of the tool bar's strip of 16 x 16 images.
QIcon ToolBarImage(int index);
} // namespace NotifyPictures
