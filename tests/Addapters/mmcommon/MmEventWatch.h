// A test's own ear on the stand-in's events of one flag, for as long as the watch lives: what the
// adapter under test writes into MindManager, or a moment to act in the middle of one of its calls.
#pragma once
#include "Addapters/mmcommon/CMmEventSink.h"
#include "Addapters/mmcommon/MmConnection.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

namespace bn::test
{

template <class Events> class MmEventWatch
{
  public:
    using Handler = typename CMmEventSink<Events>::Handler;

    // Listens on `app` (either version's application) for `flag`; a failure fails the test.
    template <class Application> void Start(Application* app, LONG flag, Handler handler)
    {
        bn::com::CComPtr<IMmEventManager> manager;
        ASSERT_EQ(S_OK, app->get_EventManager(&manager));
        ASSERT_EQ(S_OK, manager->CreateEventSource(flag, -1, -1, 0, &m_source));
        ASSERT_EQ(S_OK, bn::com::createObject(&m_sink, std::move(handler)));
        ASSERT_EQ(S_OK, AdviseMmEvents(m_source, BN_UUIDOF(Events), static_cast<Events*>(m_sink), &m_cookie));
    }
    void Stop()
    {
        if (m_source && m_cookie) UnadviseMmEvents(m_source, BN_UUIDOF(Events), m_cookie);
        m_cookie = 0;
        if (m_sink) m_sink->Clear();
    }
    ~MmEventWatch() { Stop(); }

  private:
    bn::com::CComPtr<IMmEventSource> m_source;
    bn::com::CComPtr<CMmEventSink<Events>> m_sink;
    DWORD m_cookie = 0;
};

} // namespace bn::test
