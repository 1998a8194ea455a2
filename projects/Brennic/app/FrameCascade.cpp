#include "Brennic/app/FrameCascade.h"

#include "platform/win/Folders.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

bool IsRunning(pid_t pid)
{
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

fs::path RecordOf(pid_t pid)
{
    const fs::path folder = FrameCascade::Folder();
    return folder.empty() ? fs::path() : folder / std::to_string(pid);
}

} // namespace

fs::path FrameCascade::Folder()
{
    const fs::path runtime = bn::win::runtimeFolder();
    if (runtime.empty()) return {};
    return bn::win::makeUserFolder(runtime / "frames") ? runtime / "frames" : fs::path();
}

FrameCascade::FrameCascade(QWidget* frame) : QObject(frame), m_frame(frame)
{
    if (m_frame) m_frame->installEventFilter(this);
}

FrameCascade::~FrameCascade()
{
    std::error_code ec;
    if (m_frame) fs::remove(RecordOf(getpid()), ec);
}

void FrameCascade::Publish()
{
    const fs::path record = RecordOf(getpid());
    if (record.empty() || !m_frame) return;
    const QRect r = m_frame->geometry();
    // A minimised frame is recorded with a negative left edge, as the desktop of the original
    // platform reports it.
    const int left = m_frame->isMinimized() ? -32000 : r.left();
    const fs::path temporary = record.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << left << ' ' << r.top() << ' ' << r.right() + 1 << ' ' << r.bottom() + 1 << '\n';
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(temporary, record, ec);
}

std::optional<QRect> FrameCascade::EarlierFrame()
{
    const fs::path folder = Folder();
    if (folder.empty()) return std::nullopt;
    std::optional<QRect> newest;
    fs::file_time_type newestTime{};
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid()) continue;
        if (!IsRunning(pid)) {
            fs::remove(entry.path(), ec);
            continue;
        }
        std::ifstream in(entry.path());
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!(in >> left >> top >> right >> bottom) || (left >= 0 && right <= left)) continue;
        const fs::file_time_type time = entry.last_write_time(ec);
        if (!newest || time > newestTime) {
            newest = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
            newestTime = time;
        }
    }
    return newest;
}

std::optional<QRect> FrameCascade::Cascade(const QRect& earlier)
{
    if (earlier.left() < 0) return std::nullopt;
    return QRect(QPoint(earlier.left() + 20, earlier.top() + 20), earlier.bottomRight());
}

bool FrameCascade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show) &&
        !m_publishDue) {
        // Once for all the moves of one pass of the event loop: showing the window maximised
        // moves and resizes it several times on the way to its first paint.
        m_publishDue = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_publishDue = false;
                Publish();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
