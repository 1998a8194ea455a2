// The main program reached through its automation object "Brennic_C.BNApplication", created as
// a local server: each Start is a process of its own.
#pragma once
#include "Addins/Alarm/notify/MainProgram.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

class BrennicProgram final : public MainProgram
{
  public:
    explicit BrennicProgram(bn::com::CComPtr<IBNApplication> application) : m_application(std::move(application)) {}

    // Creates the object and opens the program's window; null when either fails.
    static std::shared_ptr<MainProgram> Start();

    bool IsAlive() override;
    HRESULT FileOpen(const std::u16string& path, std::u16string& why) override;
    HRESULT ShowWindow() override;
    HRESULT ShowTask(LONG id, const std::vector<LONG>& place) override;
    HRESULT Quit() override;
    IBNApplication* Application() const { return m_application; }

  private:
    bn::com::CComPtr<IBNApplication> m_application;
};
