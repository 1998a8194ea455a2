// The one QApplication of a test process that builds widgets or lays out text (offscreen).
#pragma once
#include <QApplication>

namespace bn::test {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "bn-test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

} // namespace bn::test
