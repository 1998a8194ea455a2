// The one QApplication of the test program, made on first use, for the tests that paint or drive
// the widget (the platform is offscreen). It is never destroyed: at exit Qt's own statics may be gone
// already, and a test process needs no orderly end of its application object.
#pragma once
#include <QApplication>

namespace bn::test
{

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test_brennic_treeview";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace bn::test
