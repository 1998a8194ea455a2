// The interfaces of each version: the application, document and topic interfaces have the same
// members under different ids, so one implementation serves both through these.
#pragma once
#include "typelib/MindManager.h"

namespace bn::standins::mm {

template <int V> struct MmVersion;

template <> struct MmVersion<6> {
    static constexpr int number = 6;
    using Application = IMm6Application;
    using Document = IMm6Document;
    using Topic = IMm6Topic;
};

template <> struct MmVersion<5> {
    static constexpr int number = 5;
    using Application = IMm5Application;
    using Document = IMm5Document;
    using Topic = IMm5Topic;
};

} // namespace bn::standins::mm
