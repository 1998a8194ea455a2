// What answers the automation object while the program has no windows: no main window can be
// opened, dialogs are not shown and error boxes become lines on the standard error stream.
#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/core/IApplicationHost.h"
#include "platform/com/Bstr.h"

#include <cstdio>

namespace
{

class NoWindowHost final : public IApplicationHost
{
  public:
    HRESULT CreateMainWindow(CApplication*, bool) override { return E_FAIL; }
    LONG GetHostConnectionMode() override { return m_mode; }
    void SetHostConnectionMode(LONG mode) override { m_mode = mode; }
    void SetModeText(const std::u16string&) override {}
    void PostQuitMessage(int) override {}

  private:
    LONG m_mode = HostStandAlone;
};

class NoProgressWindow final : public IProgressWindow
{
  public:
    bool HasWindow() const override { return false; }
    void Create() override {}
    void Show() override {}
    void Hide() override {}
    void Start(LONG) override {}
    void Step() override {}
    void AllowCancel(bool) override {}
    bool Cancelled() const override { return false; }
};

class NoDialogs final : public IApplicationDialogs
{
  public:
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override { return CreateNoProgressWindow(); }
    // Nobody can answer it: the choice is not made.
    bool RunDocumentStyleDialog() override { return false; }
    void ShowErrorMessage(std::u16string_view text, std::u16string_view caption) override
    {
        std::fprintf(stderr, "%s: %s\n", bn::com::utf16ToUtf8(caption).c_str(), bn::com::utf16ToUtf8(text).c_str());
    }
    void TranslateChildControls(LONG) override {}
};

} // namespace

std::unique_ptr<IProgressWindow> CreateNoProgressWindow()
{
    return std::make_unique<NoProgressWindow>();
}

template <> IApplicationHost& ModelHook<IApplicationHost>::Default()
{
    static NoWindowHost host;
    return host;
}

template <> IApplicationDialogs& ModelHook<IApplicationDialogs>::Default()
{
    static NoDialogs dialogs;
    return dialogs;
}
