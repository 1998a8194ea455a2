// The resolution that font sizes are converted with (LOGPIXELSY of the main window's DC). The
// program paints at a fixed 96 DPI, which is the default answer.
#pragma once
#include "Brennic/core/ModelHook.h"
#include "platform/com/Types.h"

class IScreenInfo {
public:
    virtual LONG LogPixelsY() = 0;

protected:
    ~IScreenInfo() = default;
};

template <> IScreenInfo& ModelHook<IScreenInfo>::Default();
