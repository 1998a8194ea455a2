#include "Addins/Alarm/notify/WatchedMapsReader.h"

#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/AlarmFileList.h"

#include <QMetaObject>

WatchedMapsReader::WatchedMapsReader(Done done) : m_done(std::move(done)) {}

WatchedMapsReader::~WatchedMapsReader()
{
    m_thread = {}; // stop and join before the object goes
}

void WatchedMapsReader::Request()
{
    if (m_running) {
        m_again = true;
        return;
    }
    Start();
}

void WatchedMapsReader::Start()
{
    m_running = true;
    m_again = false;
    // What the read needs of this thread's state is taken here: the folder, the test clock.
    const std::filesystem::path file = AlarmFileList::FilePath();
    const DATE today = AlarmClock::Today();
    m_thread = std::jthread([this, file, today](std::stop_token stop) {
        auto read = std::make_shared<CAlarmConfig>(CAlarmConfig::Form::Notifier, CAlarmConfig::Start::Empty);
        read->ReadWatchedMaps(file, today, stop);
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(this, [this, read] { Finished(read); }, Qt::QueuedConnection);
    });
}

void WatchedMapsReader::Finished(const std::shared_ptr<CAlarmConfig>& read)
{
    m_thread = {};
    m_running = false;
    // Asked again meanwhile: what was read may be out of date (a map removed, another added).
    if (m_again) {
        Start();
        return;
    }
    // The frame may ask for another read from here (a message box's loop runs timers).
    m_done(std::move(*read));
}
