// Reads the desktop's icon theme on a thread of its own while the start goes on. The first picture
// asked of the theme (the template bar's folders) reads the theme's index files and looks through
// its folders, over ten milliseconds on the way to the first paint; done here, the window's own
// look-ups find the theme read. Nothing on the user-interface thread may ask the theme for a
// picture until wait() has returned: the theme's reader is not made for two threads at once.
#pragma once
#include <thread>

namespace bn::ui
{

class IconThemeWarmup
{
  public:
    // On the user-interface thread, with the application object made.
    IconThemeWarmup();
    ~IconThemeWarmup();
    IconThemeWarmup(const IconThemeWarmup&) = delete;
    IconThemeWarmup& operator=(const IconThemeWarmup&) = delete;

    // Returns once the theme is read.
    void wait();

  private:
    std::thread m_thread;
};

} // namespace bn::ui
