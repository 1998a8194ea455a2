// What the automation object needs of the main frame. The frame implements it and hands itself to
// CApplication::SetMainWnd when it is created, and null when it is destroyed; null means the program
// has no main window.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

struct AddInCommand;
struct AddInStatusPane;
class IFileCommands;

class IMainFrame
{
  public:
    // True: the stand-alone menus and tool bars; false: the layout for a host application.
    virtual void SetStandAloneLayout(bool standAlone) = 0;
    // Gives an add-in command its image from the add-in's module.
    virtual void AddCommandImage(const AddInCommand& command) = 0;
    // Adds a button for the command to the add-ins tool bar.
    virtual void AddCommandButton(const AddInCommand& command) = 0;
    // Adds a menu item for the command to the menu its place names.
    virtual void AddCommandMenuItem(const AddInCommand& command) = 0;
    virtual void AddStatusPane(const AddInStatusPane& pane) = 0;
    // Runs the exit command (57665) and returns once it is handled. The user may cancel it, and
    // when it goes through the frame is destroyed before this returns.
    virtual void SendExitCommand() = 0;
    // Brings the window to the front: top-most, then not top-most, neither moved nor sized, shown.
    virtual void BringToFront() = 0;
    // Creates an add-in's docking bar with the caption and the control id `id`, docked at the right
    // edge; its window handle, or 0 when the bar cannot be created.
    virtual LONG CreateBar(std::u16string_view caption, UINT id) = 0;
    virtual void DestroyBar(UINT id) = 0;
    // Stores the layout of the bars for the next start.
    virtual void SaveLayout() = 0;
    // The main view's file commands.
    virtual IFileCommands* GetFileCommands() = 0;

  protected:
    ~IMainFrame() = default;
};
