// What the host keeps of the commands and status panes that add-ins place in the main window, and
// the one counter that gives them (and the add-ins' docking bars) their command ids.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

// An add-in command, as IDocumentData::AddCommand records it.
struct AddInCommand {
    bn::com::CComPtr<IBNCommand> command;
    bn::com::CComBSTR name;
    bn::com::CComBSTR tooltip;
    GUIPlace place = gpTaskMenu;
    UINT id = 0;
    DWORD hInstance = 0; // the add-in's module handle
    DWORD bitmapID = 0;  // resource id of the image in that module, 0 for none
};

// An add-in status-bar pane, as IDocumentData::AddStatusPane records it.
struct AddInStatusPane {
    bn::com::CComPtr<IBNStatus> status;
    UINT id = 0;
    DWORD width = 0; // pixels
};

// The next id for an add-in command, status pane or docking bar: starts at 5600 and only grows. The
// main frame routes 5600 to 5900 only.
extern UINT g_nNextAddInCommandId;
inline constexpr UINT kLastAddInCommandId = 5900;
// Takes the next id into `id`; false, taking nothing, once the ids up to 5900 are used up (a command
// with a later id could never be reached, so its registration is refused instead).
bool TakeAddInCommandId(UINT& id);
