// The command "Alarm" of the topic menu (and a double click in the alarm column): marks the selected
// topic for alarms or takes the mark off, through its text attribute "Alarm" ("TRUE" or "FALSE").
#pragma once
#include "Addins/Alarm/Belltower/AlarmConnection.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

#include <memory>

class CToggleAlarmCommand final : public bn::com::ObjectRoot<CToggleAlarmCommand>,
                                  public bn::com::IDispatchImpl<IBNCommand>
{
    BN_INTERFACE_MAP(CToggleAlarmCommand, IBNCommand)

  public:
    explicit CToggleAlarmCommand(std::shared_ptr<const AlarmConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    HRESULT OnCommand() override;
    HRESULT OnUpdateCommand(VARIANT_BOOL* pvbEnabled, VARIANT_BOOL* pvbChecked) override;

    // Whether `task` is marked: its attribute "Alarm" is exactly "TRUE".
    static bool IsMarked(ITask* task);

  private:
    ~CToggleAlarmCommand() = default;
    bn::com::CComPtr<ITask> SelectedTask() const;

    std::shared_ptr<const AlarmConnection> m_connection;
};
