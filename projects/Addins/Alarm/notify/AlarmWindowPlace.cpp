/*
 * Places the pop-up windows on the screen and sets their opacity.
 */
#include "Addins/Alarm/notify/AlarmWindowPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QPoint AlarmWindowPlace::Of(const QRect& area, int slot)
{
    // Slots fill a column from the bottom up, then move one column left. At least one row is used,
    // so a short area does not divide by zero.
    const int rows = std::max(1, area.height() / Height);
    const int column = slot / rows;
    const int row = slot % rows;
    return {area.x() + area.width() - Width * (column + 1), area.y() + area.height() - Height * (row + 1)};
}

QRect AlarmWindowPlace::ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int AlarmWindowPlace::Opacity(DWORD transparency)
{
    const int percent = int(std::min<DWORD>(transparency, 90));
    // The cap of 90 percent keeps the window at 25 of 255 or more. For example, 30 gives 178.
    return (100 - percent) * 255 / 100;
}
