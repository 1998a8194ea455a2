// Does on a thread of its own, while the start goes on, the slow first steps of finding the window's
// pictures: reading the desktop's icon theme (the template bar's folders read the theme's index
// files and look through its folders) and loading the image format plug-ins (the style's first
// picture from a file asks each of them whether it reads it), each over five milliseconds on the
// way to the first paint. Nothing on the user-interface thread may ask the icon theme for a picture
// until wait() has returned: the theme's reader is not made for two threads at once.
#pragma once
#include <thread>

namespace bn::ui
{

class IconWarmup
{
  public:
    // On the user-interface thread, with the application object made.
    IconWarmup();
    ~IconWarmup();
    IconWarmup(const IconWarmup&) = delete;
    IconWarmup& operator=(const IconWarmup&) = delete;

    // Returns once the work is done.
    void wait();

  private:
    std::thread m_thread;
};

} // namespace bn::ui
