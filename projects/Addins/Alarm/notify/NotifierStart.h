// The notifier's start: one instance per desktop session (the instance lock), the socket the
// add-in reaches it through, the automation calls' event loop and the main window.
#pragma once
#include "Addins/Alarm/notify/MainProgram.h"

namespace NotifierStart
{
// Before the application object: picks the X11 platform where pop-ups can be placed, and reports
// a missing display. False when there is nothing to show windows on.
bool PrepareDisplay();
// Runs the notifier in the application object made by the caller: 0 when another instance runs
// (after saying so), else the status its loop ends with.
int Run(MainProgramStarter startMainProgram = {});
} // namespace NotifierStart
