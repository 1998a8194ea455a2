// A command of the add-in that handles its own events: it adds itself to the editor's commands
// when it is made and hears its clicks and state requests through its CMmCommandSink.
#pragma once
#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/com/ComPtr.h"

class CMmAddIn;
class CMmCommandSink;

class CMmCommand
{
  public:
    // Adds the command `name` to the owner's editor, with the picture `imagePath` (relative to the
    // add-in's folder; null or empty for none). When the editor refuses, the command lives on without
    // an editor command and never hears anything.
    CMmCommand(CMmAddIn& owner, const char16_t* name, const char16_t* imagePath);
    virtual ~CMmCommand();
    CMmCommand(const CMmCommand&) = delete;
    CMmCommand& operator=(const CMmCommand&) = delete;

    virtual void OnClick() = 0;
    // Sets the enabled and checked flags.
    virtual void OnUpdate() = 0;
    virtual void OnThirdEvent() {}

    // The editor's command object; null when the editor refused it.
    IMmCommand* MindManagerCommand() const { return m_command; }
    bool Enabled() const { return m_enabled; }
    bool Checked() const { return m_checked; }

    // Runs `handler` as a call of this command: a command that Destroy reaches meanwhile (the editor
    // unloading the add-in while a click waits for the main program) goes once the call is over.
    template <class Handler> void Call(Handler&& handler)
    {
        ++m_calls;
        handler();
        if (--m_calls == 0 && m_destroyed) delete this;
    }
    // Stops hearing the editor at once and deletes the command, or has its running call delete it.
    static void Destroy(CMmCommand* command);

  protected:
    CMmAddIn& m_owner;
    bool m_enabled = false;
    bool m_checked = false; // nothing sets it

  private:
    void DisconnectSink();

    bn::com::CComPtr<CMmCommandSink> m_sink;
    bn::com::CComPtr<IMmCommand> m_command;
    int m_calls = 0;
    bool m_destroyed = false;
};
