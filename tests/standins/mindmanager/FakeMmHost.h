// A host for the object model in tests: a window id, a visible flag, and counts of the notices.
#pragma once
#include "standins/mindmanager/MmHost.h"

namespace bn::standins::mm::testing {

class FakeMmHost final : public MmHost {
public:
    LONG mainWindowHandle() override { return 7; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    void quit() override { ++quits; }
    void mapListChanged() override { ++mapLists; }
    void treeChanged(MapState&) override { ++trees; }
    void topicChanged(MapState&, const std::u16string&) override { ++topics; }
    void mapChanged(MapState&) override { ++maps; }

    bool visible = false;
    int quits = 0, mapLists = 0, trees = 0, topics = 0, maps = 0;
};

} // namespace bn::standins::mm::testing
