// The one QApplication of a test program, on the offscreen platform unless the environment names
// another. It is never destroyed: taking it down among the exit handlers would run after parts of
// Qt it depends on are gone.
#pragma once
#include <QApplication>

#include <cstdlib>

namespace bn::test
{

inline QApplication& offscreenApp()
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "brennic-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace bn::test
