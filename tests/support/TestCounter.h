// The interface and class of the test component (tests/support/component, BNTestComponent.so):
// a counter that tests create through the registry, use and release.
#pragma once
#include "platform/com/Unknown.h"

struct ITestCounter : IUnknown {
    virtual HRESULT Increment(LONG* value) = 0;  // adds one, answers the new value
    virtual HRESULT Get(LONG* value) = 0;
};

// {A8E9BB55-83DC-4758-B06F-64AEC7B1892B}
inline constexpr IID IID_ITestCounter = {0xA8E9BB55, 0x83DC, 0x4758, {0xB0, 0x6F, 0x64, 0xAE, 0xC7, 0xB1, 0x89, 0x2B}};
// {7AEF3117-D4A7-43F5-A89F-010E5FF41996}
inline constexpr CLSID CLSID_TestCounter = {0x7AEF3117, 0xD4A7, 0x43F5, {0xA8, 0x9F, 0x01, 0x0E, 0x5F, 0xF4, 0x19, 0x96}};
BN_IID_OF(ITestCounter);

namespace bn::test {
constexpr const char* kTestComponentFile = "BNTestComponent.so";
constexpr const char16_t* kTestCounterProgId = u"BNTest.Counter.1";
constexpr const char16_t* kTestCounterIndependentProgId = u"BNTest.Counter";
// Exported by the component: how many of its counters are alive.
constexpr const char* kObjectsAliveEntry = "BNTestCounterObjectsAlive";
using ObjectsAliveFn = LONG (*)();
} // namespace bn::test
