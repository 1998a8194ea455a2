// The event manager's sources: which events reach a sink (mask, enabled), how the text of a change
// travels in each version, and sources that go while an event is under way.
#include "standins/mindmanager/CMmEventManager.h"
#include "standins/mindmanager/MmEventHub.h"
#include "RecordingSink.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoint.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bn::standins::mm;
using bn::com::CComPtr;
using bn::standins::mm::testing::CRecordingSink;

namespace {

// A hub of the given version, an event manager over it, and one recording sink that every source
// made here is advised to.
struct Fixture {
    explicit Fixture(int version) : hub(std::make_shared<MmEventHub>(version))
    {
        EXPECT_EQ(bn::com::createObject(&manager, hub), S_OK);
        EXPECT_EQ(bn::com::createObject(&sink), S_OK);
    }
    // Creates a source with the mask and advises the shared sink on the version's event interface,
    // handing back the cookie if asked.
    CComPtr<IMmEventSource> source(LONG mask, DWORD* cookie = nullptr)
    {
        CComPtr<IMmEventSource> s;
        EXPECT_EQ(manager->CreateEventSource(mask, -1, -1, 0, &s), S_OK);
        CComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(s->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        CComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(hub->version() == 5 ? IID_DMm5Events : IID_DMm6Events, &point), S_OK);
        DWORD c = 0;
        // The cast picks the DMm6Events base of the recording sink; the same pointer serves
        // version 5.
        EXPECT_EQ(point->Advise(static_cast<DMm6Events*>(sink.p), &c), S_OK);
        if (cookie) *cookie = c;
        return s;
    }
    std::shared_ptr<MmEventHub> hub;
    CComPtr<CMmEventManager> manager;
    CComPtr<CRecordingSink> sink;
};

TEST(EventSource, MaskAndEnabledDecideWhatASinkHears)
{
    Fixture f(6);
    // The saved-document event falls outside this mask, so only the added and dropped topics are
    // heard.
    CComPtr<IMmEventSource> topics = f.source(0x1E007);
    f.hub->fire(mmEventFlagTopicAdded, mmEventPhaseBefore, nullptr, u"a");
    f.hub->fire(mmEventFlagDocumentSaved, mmEventPhaseAfter, nullptr, u"map");
    f.hub->fire(mmEventFlagTopicDrop, mmEventPhaseBefore, nullptr, u"d");
    // Each record reads flag/phase/how the text came/text; phase 1 is before and 2 is after.
    EXPECT_EQ(f.sink->events, (std::vector<std::string>{"1/1/ref/a", "65536/1/ref/d"}));

    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(topics->get_Enabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(topics->put_Enabled(VARIANT_FALSE), S_OK);
    f.hub->fire(mmEventFlagTopicModified, mmEventPhaseBefore, nullptr, u"m");
    EXPECT_EQ(f.sink->events.size(), 2u) << "a disabled source sends nothing";
    EXPECT_EQ(topics->put_Enabled(VARIANT_TRUE), S_OK);
    f.hub->fire(mmEventFlagTopicModified, mmEventPhaseAfter, nullptr, u"m");
    EXPECT_EQ(f.sink->events.back(), "4/2/ref/m");

    // Start succeeds on the first call only.
    EXPECT_EQ(topics->Start(0), S_OK);
    EXPECT_EQ(topics->Start(0), E_UNEXPECTED) << "accepted once";
    EXPECT_EQ(topics->get_Enabled(nullptr), E_POINTER);
}

TEST(EventSource, TheTextTravelsByReferenceOnlyInVersionSixTopicEvents)
{
    Fixture six(6);
    CComPtr<IMmEventSource> all6 = six.source(0x1F8 | 0x7);
    six.hub->fire(mmEventFlagTopicDeleted, mmEventPhaseBefore, nullptr, u"t");
    six.hub->fire(mmEventFlagDocumentOpened, mmEventPhaseAfter, nullptr, u"map");
    // In version 6 a topic's text comes by reference and a document's by value; in version 5 both
    // come by value.
    EXPECT_EQ(six.sink->events, (std::vector<std::string>{"2/1/ref/t", "16/2/value/map"}));

    Fixture five(5);
    CComPtr<IMmEventSource> all5 = five.source(0x1F8 | 0x7);
    five.hub->fire(mmEventFlagTopicDeleted, mmEventPhaseBefore, nullptr, u"t");
    five.hub->fire(mmEventFlagDocumentClosed, mmEventPhaseBefore, nullptr, u"map");
    EXPECT_EQ(five.sink->events, (std::vector<std::string>{"2/1/value/t", "64/1/value/map"}));
}

TEST(EventSource, SourcesReleasedDuringAnEventGoAfterIt)
{
    // Both sources carry the same mask to the same sink, so one event is recorded twice.
    Fixture f(6);
    CComPtr<IMmEventSource> first = f.source(mmEventFlagTopicAdded);
    CComPtr<IMmEventSource> second = f.source(mmEventFlagTopicAdded);
    // At the first event the sink drops both sources: the second still hears this event (it was
    // held for it), and nothing after.
    f.sink->onEvent = [&] {
        first.Release();
        second.Release();
        // The handler clears itself, so it runs at the first delivery only.
        f.sink->onEvent = nullptr;
    };
    f.hub->fire(mmEventFlagTopicAdded, mmEventPhaseBefore, nullptr, u"x");
    // Both records arrive: the second source was held for the event under way although it was
    // released during it.
    EXPECT_EQ(f.sink->events.size(), 2u);
    f.hub->fire(mmEventFlagTopicAdded, mmEventPhaseAfter, nullptr, u"x");
    // Both sources are gone, so the later event reaches no one.
    EXPECT_EQ(f.sink->events.size(), 2u);
}

} // namespace
