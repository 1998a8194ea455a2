// The alarm add-in: the command "Alarm" in the topic menu, the column "Alarm" of the topic tree
// with a mark on every topic marked for alarms (another once its alarm period has passed and it is
// not done), the button that shows the alarms again, and, when a map with marks is closed, the
// offer to watch it for alarms (or, for a map of a type the notifier cannot read, the word that its
// alarms will not ring). It reaches the notifier only through NotifierLink and the list file.
#pragma once
#include "Addins/Alarm/Belltower/AlarmConnection.h"
#include "Addins/Alarm/Belltower/CShowNotifierCommand.h"
#include "Addins/Alarm/Belltower/CToggleAlarmCommand.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

#include <QImage>

#include <array>
#include <memory>
#include <set>
#include <string>

class CAlarm final : public bn::com::ObjectRoot<CAlarm>,
                     public bn::com::IDispatchImpl<IBNAddOn>,
                     public bn::com::IDispatchImpl<IBNDrawColumnHandler>,
                     public bn::com::IDispatchImpl<IBNEvents>
{
    BN_INTERFACE_MAP(CAlarm, bn::com::Alias<IDispatch, IBNAddOn>, IBNAddOn, IBNDrawColumnHandler, IBNEvents)

  public:
    static constexpr LONG ColumnWidth = 50;
    static constexpr DWORD ColumnColor = 0xFFF8F0;
    // The module's pictures: the two marks of the column and the tool-bar button.
    static constexpr DWORD MarkPicture = 201;
    static constexpr DWORD PassedMarkPicture = 5;
    static constexpr DWORD ButtonPicture = 203;

    CAlarm();

    // IBNAddOn
    HRESULT OnConnect(IDocumentData* pDocumentData) override;
    HRESULT OnDisconnect() override;
    // IBNDrawColumnHandler
    HRESULT OnDrawItem(ITask* pTask, tagRECT Rect, DWORD hDC) override;
    HRESULT OnClickItem(ITask* pTask) override;
    HRESULT OnDblClickItem(ITask* pTask) override;
    // IBNEvents
    HRESULT OnTaskNew(LONG nTaskId) override;
    HRESULT OnTaskDelete(LONG nTaskId) override;
    HRESULT OnTaskUpdate(LONG nTaskId) override;
    HRESULT OnTaskMove(LONG nTaskId) override;
    HRESULT OnFileOpen(BSTR bsFileName) override;
    HRESULT OnFileClose(BSTR bsFileName) override;
    HRESULT OnBeginTaskEdit(LONG nTaskId) override;

  private:
    ~CAlarm() = default;
    bool HasMarkedTopic() const;

    std::shared_ptr<AlarmConnection> m_connection = std::make_shared<AlarmConnection>();
    CAlarmConfig m_config{CAlarmConfig::Form::AddIn};
    std::array<QImage, 2> m_marks; // the mark, the passed mark
    bn::com::CComPtr<CToggleAlarmCommand> m_toggle;
    bn::com::CComPtr<CShowNotifierCommand> m_showNotifier;
    // Maps of a type the notifier cannot read whose user was told that their alarms will not ring.
    std::set<std::u16string> m_toldUnwatchable;
};
