// The button "Alarm" of the add-ins' tool bar: asks a running notifier to show its alarms again, or
// starts the notifier, the program BNNotify beside this module.
#pragma once
#include "Addins/Alarm/Belltower/AlarmConnection.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

#include <filesystem>
#include <memory>

class CShowNotifierCommand final : public bn::com::ObjectRoot<CShowNotifierCommand>,
                                   public bn::com::IDispatchImpl<IBNCommand>
{
    BN_INTERFACE_MAP(CShowNotifierCommand, IBNCommand)

  public:
    explicit CShowNotifierCommand(std::shared_ptr<const AlarmConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    HRESULT OnCommand() override;
    HRESULT OnUpdateCommand(VARIANT_BOOL* pvbEnabled, VARIANT_BOOL* pvbChecked) override;

    // The notifier program: BNNotify in the folder of the module this code runs in.
    static std::filesystem::path NotifierProgram();

  private:
    ~CShowNotifierCommand() = default;

    std::shared_ptr<const AlarmConnection> m_connection;
};
