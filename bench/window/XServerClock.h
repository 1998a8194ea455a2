// The processor time of the X server that DISPLAY names, sampled while a start runs. The server
// serves every window's requests in order on one thread; a client that waits for a reply waits for
// all it sent before, and that time shows in no processor time of the client's own.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

class XServerClock
{
  public:
    // Finds the server of `display` (":N" or ":N.S") among the processes; none when it is not a
    // local server this user may look at.
    explicit XServerClock(const char* display);
    ~XServerClock();
    XServerClock(const XServerClock&) = delete;
    XServerClock& operator=(const XServerClock&) = delete;

    bool Found() const { return m_pid > 0; }
    // Returns once the server waits for requests with nothing left to do (it sleeps in its event
    // loop and has used no processor time for a few milliseconds), or after `maxMs` (false then).
    bool WaitUntilIdle(int maxMs) const;
    // Samples its processor time every millisecond until Stop.
    void Start();
    void Stop();
    // The server's processor time (ms) between the last two samples at or before the wall-clock
    // times given (ns since the epoch, as the start's trace and report write them); -1 when the
    // server was not found or sampled.
    double CpuMsBetween(long long fromNs, long long toNs) const;

  private:
    double CpuMs() const; // now
    double CpuMsAt(long long wallNs) const;

    pid_t m_pid = -1;
    std::string m_schedstat, m_stat, m_wchan;
    std::thread m_sampler;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::pair<long long, double>> m_samples; // wall ns, server ms
};
