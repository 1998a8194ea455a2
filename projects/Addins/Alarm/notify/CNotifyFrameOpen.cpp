// Opening a watched map in the main program, from the list or from a reminder's clock.
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "platform/ui/WaitCursor.h"

CNotifyFrame::OpenResult CNotifyFrame::OpenTopicDocument(const std::u16string& path)
{
    m_current.reset();
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (it->first != path) continue;
        if (it->second->IsAlive()) {
            m_current = it->second;
            m_current->ShowWindow();
            return OpenResult::Reused;
        }
        m_links.erase(it);
        break;
    }
    std::shared_ptr<MainProgram> program;
    {
        bn::ui::WaitCursor wait;
        program = m_startMainProgram();
    }
    if (!program) return OpenResult::NoProgram;
    m_current = program;
    const HRESULT opened = program->FileOpen(path);
    program->ShowWindow();
    // A program that does not show the map is no link to it.
    if (FAILED(opened)) return OpenResult::NotOpened;
    m_links.emplace_back(path, program);
    return OpenResult::Opened;
}

void CNotifyFrame::OnOpenTopic(CAlarmWindow* window)
{
    const std::u16string path = window->Path();
    const LONG id = window->TopicId();
    const std::vector<LONG> place = window->Place();
    OnAlarmWindowClose(window);
    const OpenResult result = OpenTopicDocument(path);
    if (result == OpenResult::NoProgram) {
        NoProgramMessage();
        return;
    }
    // A program found again may show another map by now, and topic ids are per map.
    if (result == OpenResult::NotOpened || (result == OpenResult::Reused && FAILED(m_current->FileOpen(path)))) {
        ShowOpenFailure(path);
        return;
    }
    m_current->ShowTask(id, place);
}

void CNotifyFrame::NoProgramMessage()
{
    Message(QStringLiteral("Brennic cannot be started to open the map."), true);
}

void CNotifyFrame::ShowOpenFailure(const std::u16string& path)
{
    Message(QStringLiteral("Brennic could not open the map\n%1").arg(QString::fromStdU16String(path)), true);
}
