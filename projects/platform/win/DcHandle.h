// Device contexts across interfaces: a plug-in that draws into one of our windows gets a 32-bit
// handle that names the QPainter drawing the window at that moment. The handle is valid only while
// its owner keeps it registered (the one call it is passed to); afterwards, like 0 or a made-up
// number, it names nothing and gives no painter.
#pragma once
#include "platform/win/Handles.h"

class QPainter;

namespace bn::win
{

// The painter a device-context handle names; null when it names none.
inline QPainter* painterFromDc(uint32_t hdc)
{
    return dcHandles().get<QPainter>(hdc);
}

// Names `painter` by a device-context handle for the life of the scope.
class ScopedDcHandle
{
  public:
    explicit ScopedDcHandle(QPainter* painter) : m_id(dcHandles().add(painter)) {}
    ~ScopedDcHandle()
    {
        if (m_id) dcHandles().remove(m_id);
    }
    ScopedDcHandle(const ScopedDcHandle&) = delete;
    ScopedDcHandle& operator=(const ScopedDcHandle&) = delete;

    uint32_t id() const { return m_id; }

  private:
    uint32_t m_id;
};

} // namespace bn::win
