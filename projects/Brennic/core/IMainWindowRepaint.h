// Repaints the whole main window, for model changes the view shows outside the topic tree (the
// document name). Without a window it does nothing.
#pragma once
#include "Brennic/core/ModelHook.h"

class IMainWindowRepaint {
public:
    virtual void InvalidateMainWindow() = 0;

protected:
    ~IMainWindowRepaint() = default;
};

template <> IMainWindowRepaint& ModelHook<IMainWindowRepaint>::Default();
