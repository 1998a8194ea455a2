// The stack of reminders: made for the replay, closed and moved by their own buttons and drags.
#include "Addins/Alarm/notify/AlarmWindowPlace.h"
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"

namespace
{

// A reminder as the replay holds it. The window may go first (deleted by nobody else, but closed),
// so what the replay compares is kept here.
class AlarmWindowPopup final : public AlarmPopup
{
  public:
    AlarmWindowPopup(CAlarmWindow* window, CNotifyFrame& frame, const AlarmTopicEntry& topic)
        : m_window(window), m_frame(frame), m_path(topic.documentPath), m_topicId(topic.topicId), m_due(topic.dueDate)
    {
    }
    ~AlarmWindowPopup() override
    {
        // The drop may come from within one of the window's own events.
        if (m_window) m_window->deleteLater();
    }
    const std::u16string& Path() const override { return m_path; }
    LONG TopicId() const override { return m_topicId; }
    DATE DueDate() const override { return m_due; }
    void SetDueDate(DATE due) override { m_due = due; }
    bool IsClosed() const override { return !m_window || m_window->IsDestroyed(); }
    void Close() override
    {
        if (m_window) m_frame.OnAlarmWindowClose(m_window);
    }

  private:
    QPointer<CAlarmWindow> m_window;
    CNotifyFrame& m_frame;
    std::u16string m_path;
    LONG m_topicId;
    DATE m_due;
};

} // namespace

std::unique_ptr<AlarmPopup> CNotifyFrame::Create(const AlarmTopicEntry& topic)
{
    return std::make_unique<AlarmWindowPopup>(CreateAlarmWindow(topic), *this, topic);
}

CAlarmWindow* CNotifyFrame::CreateAlarmWindow(const AlarmTopicEntry& topic)
{
    std::erase_if(m_windows, [](const QPointer<CAlarmWindow>& window) { return !window || window->IsDestroyed(); });
    const int slot = m_stacked++;
    auto* window = new CAlarmWindow(topic, slot, m_config->ShowAlarmMs());
    window->setWindowOpacity(AlarmWindowPlace::Opacity(m_config->Transparency) / 255.0);
    window->PlaceAt(AlarmWindowPlace::Of(AlarmWindowPlace::ScreenArea(), slot));
    window->show();
    window->SetOwner(this);
    m_windows.emplace_back(window);
    return window;
}

void CNotifyFrame::RestackAlarmWindows(int freedSlot)
{
    if (freedSlot < 0) return;
    --m_stacked;
    const QRect area = AlarmWindowPlace::ScreenArea();
    for (const QPointer<CAlarmWindow>& window : m_windows) {
        if (!window || window->IsDestroyed() || window->Slot() <= freedSlot) continue;
        window->SetSlot(window->Slot() - 1);
        window->PlaceAt(AlarmWindowPlace::Of(area, window->Slot()));
    }
}

void CNotifyFrame::OnAlarmWindowMoved(CAlarmWindow* window)
{
    RestackAlarmWindows(window->Slot());
    window->SetSlot(-1);
}

void CNotifyFrame::OnAlarmWindowClose(CAlarmWindow* window)
{
    // Closed once: a second close (its timer and a replay at the same time) frees no second slot.
    if (window->IsDestroyed()) return;
    window->Destroy();
    RestackAlarmWindows(window->Slot());
}

std::vector<CAlarmWindow*> CNotifyFrame::AlarmWindows() const
{
    std::vector<CAlarmWindow*> shown;
    for (const QPointer<CAlarmWindow>& window : m_windows)
        if (window && !window->IsDestroyed()) shown.push_back(window);
    return shown;
}
