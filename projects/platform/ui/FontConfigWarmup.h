// Reads the font configuration on a thread of its own while Qt connects to the display. Qt's font
// database stands on fontconfig, whose first call parses every configuration file of the system
// (about 10 ms here) and which Qt makes only when the first text is measured: on the way to the
// first paint, with the interface thread waiting. Made before the application object, this reads
// them while that object is made instead; afterwards Qt finds the configuration loaded.
#pragma once
#include <thread>

namespace bn::ui
{

class FontConfigWarmup
{
  public:
    // Before the application object is made.
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

    // Returns once the configuration is read (or there is no fontconfig to read it). Wait before
    // anything measures text, so that fontconfig does not read it a second time meanwhile.
    void wait();

  private:
    std::thread m_thread;
};

} // namespace bn::ui
