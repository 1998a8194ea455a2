#include "platform/ui/FontConfigWarmup.h"

#include <dlfcn.h>

namespace bn::ui
{

FontConfigWarmup::FontConfigWarmup()
{
    // fontconfig is Qt's own library, already loaded with Qt's; it is looked up rather than linked
    // so that a Qt built without it costs nothing here.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init) m_thread = std::thread(init);
}

FontConfigWarmup::~FontConfigWarmup()
{
    wait();
}

void FontConfigWarmup::wait()
{
    if (m_thread.joinable()) m_thread.join();
}

} // namespace bn::ui
