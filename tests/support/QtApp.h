// The one QApplication of a widget test program, made on first use, on the offscreen platform
// unless the environment names another. It is never destroyed: at exit Qt's own globals may already
// be gone, and destroying it then crashes.
#pragma once
#include <QApplication>
#include <QString>

#include <cstdlib>
#include <ostream>

namespace bn::test
{

inline QApplication& qtApp()
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: static widgets and Qt's own exit handlers may still need it while the
    // process ends, and the order of static destructors across libraries is not ours to choose.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// A base for fixtures whose members are widgets: it makes the application before them.
struct QtAppFirst {
    QtAppFirst() { qtApp(); }
};

} // namespace bn::test

// Readable failures: QString has no printer of its own.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
