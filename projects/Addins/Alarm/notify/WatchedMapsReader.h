// Reads the list of watched maps and every map on it away from the interface thread, so that the
// window, the tray and the reminders stay responsive however many and however large the maps are.
// Each read fills a CAlarmConfig of its own, which nothing else touches until the read is done and
// hands it whole to the interface thread; the frame's own config is only ever used there. The
// settings stay with the interface thread (the registry is read there). One read runs at a time: a
// request during a read starts another as soon as it is done, so the last request is always met.
#pragma once
#include "Addins/Alarm/common/CAlarmConfig.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class WatchedMapsReader : public QObject
{
  public:
    using Done = std::function<void(CAlarmConfig&& read)>;
    explicit WatchedMapsReader(Done done);
    // A read still running is asked to stop and waited for: at most the map it is reading.
    ~WatchedMapsReader() override;

    void Request();
    // A read runs or is due.
    bool IsReading() const { return m_running; }

  private:
    void Start();
    void Finished(const std::shared_ptr<CAlarmConfig>& read);

    Done m_done;
    std::jthread m_thread;
    bool m_running = false;
    bool m_again = false;
};
