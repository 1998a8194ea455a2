// Opening a watched map in the main program, from the list or from a reminder's clock.
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "platform/com/Bstr.h"
#include "platform/ui/WaitCursor.h"

#include <filesystem>
#include <system_error>

namespace
{

// A map deleted, moved or renamed since it was read; one that cannot be looked at is left to the
// program to say why.
bool IsGone(const std::u16string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(bn::com::utf16ToUtf8(path), error);
    return status.type() == std::filesystem::file_type::not_found;
}

} // namespace

CNotifyFrame::OpenResult CNotifyFrame::OpenTopicDocument(const std::u16string& path)
{
    m_current.reset();
    m_openProblem.clear();
    if (IsGone(path)) return OpenResult::Gone;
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
    if (FAILED(program->FileOpen(path, m_openProblem))) {
        // It shows nothing the user asked for: it ends, rather than stay behind with an empty map.
        program->Quit();
        return OpenResult::NotOpened;
    }
    m_current = program;
    program->ShowWindow();
    m_links.emplace_back(path, program);
    return OpenResult::Opened;
}

void CNotifyFrame::OnOpenTopic(CAlarmWindow* window)
{
    const std::u16string path = window->Path();
    const LONG id = window->TopicId();
    const std::vector<LONG> place = window->Place();
    OnAlarmWindowClose(window);
    OpenResult result = OpenTopicDocument(path);
    if (result == OpenResult::NoProgram) {
        NoProgramMessage();
        return;
    }
    // A program found again may show another map by now, and topic ids are per map.
    if (result == OpenResult::Reused && FAILED(m_current->FileOpen(path, m_openProblem))) result = OpenResult::NotOpened;
    if (result == OpenResult::Gone || result == OpenResult::NotOpened) {
        ShowOpenFailure(result, path);
        return;
    }
    m_current->ShowTask(id, place);
}

void CNotifyFrame::NoProgramMessage()
{
    Message(QStringLiteral("Brennic cannot be started to open the map."), true);
}

void CNotifyFrame::ShowOpenFailure(OpenResult result, const std::u16string& path)
{
    const QString map = QString::fromStdU16String(path);
    if (result == OpenResult::Gone) {
        Message(QStringLiteral("The map is gone: it was deleted, moved or renamed since it was read.\n%1").arg(map), true);
        return;
    }
    QString text = QStringLiteral("Brennic could not open the map\n%1").arg(map);
    if (!m_openProblem.empty()) text += QStringLiteral("\n\n") + QString::fromStdU16String(m_openProblem);
    Message(text, true);
}
