// The program's own picture, a small map of topics: the main window's icon and the icons the
// desktop shows for the program and its maps, all drawn by this one routine.
#pragma once
#include <QImage>

// The picture at `size` x `size` pixels on a transparent background, drawn on a 16-pixel design.
QImage ProgramIconImage(int size);
