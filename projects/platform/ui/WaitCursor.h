// Shows the wait cursor for the life of the object, over every window of the program; does nothing
// without an application object (headless tools and tests).
#pragma once
#include <QCursor>
#include <QGuiApplication>

namespace bn::ui {

class WaitCursor
{
  public:
    WaitCursor()
    {
        if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace bn::ui
