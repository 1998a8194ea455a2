// The windows the automation object and the plug-in host open themselves: the progress window, the
// document-mode dialog, error boxes and the translation of an add-in's dialog. The window layer
// installs its implementation with ModelHook<IApplicationDialogs>; the default opens no window:
// progress shows nothing, the document-mode dialog counts as cancelled and error boxes go to the
// standard error stream.
#pragma once
#include "Brennic/core/ModelHook.h"
#include "platform/com/Types.h"

#include <memory>
#include <string_view>

// The modeless progress window. Without a window its calls show nothing; none of them fails.
class IProgressWindow
{
  public:
    virtual ~IProgressWindow() = default;
    virtual bool HasWindow() const = 0;
    // Creates the window hidden and centres it on the desktop.
    virtual void Create() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The bar runs from 0 to `count`, at 0.
    virtual void Start(LONG count) = 0;
    // One more done.
    virtual void Step() = 0;
    // While allowed, the window offers a Cancel button (and Esc) that takes input while the
    // operation runs; the operations that can stop halfway soundly allow it around their run.
    virtual void AllowCancel(bool allowed) = 0;
    // The user cancelled since the window was last started.
    virtual bool Cancelled() const = 0;
};

class IApplicationDialogs
{
  public:
    // The progress window of one automation object; its window is made on first use.
    virtual std::unique_ptr<IProgressWindow> CreateProgressWindow() = 0;
    // The document-mode dialog, modal: true when it ended with OK (it has stored the choice).
    virtual bool RunDocumentStyleDialog() = 0;
    // An error box with the error icon.
    virtual void ShowErrorMessage(std::u16string_view text, std::u16string_view caption) = 0;
    // Translates the caption and child texts of a window given by its handle; an unknown handle
    // does nothing.
    virtual void TranslateChildControls(LONG hWnd) = 0;

  protected:
    ~IApplicationDialogs() = default;
};

template <> IApplicationDialogs& ModelHook<IApplicationDialogs>::Default();

// A progress window that shows nothing, for implementations without windows.
std::unique_ptr<IProgressWindow> CreateNoProgressWindow();

// The choice of the document-mode dialog, shared by every implementation of it: one map or several,
// kept as the switch "SyncOnlyOneMap" under HKLM "SOFTWARE\BN\Brennic\Settings".
// True when the dialog starts on one map: the switch says exactly "TRUE".
bool DocumentModeStartsSingle();
// The dialog ended with OK: writes the switch ("TRUE" or "FALSE") and sets the settings' single-map
// flag to match, so the choice holds now and at the next start. A switch that cannot be written
// (no write access to HKLM) answers false and leaves the flag as it was: the host-map adapters read
// the switch themselves, and the program must not run in a mode they do not see.
bool StoreDocumentModeChoice(bool single);
