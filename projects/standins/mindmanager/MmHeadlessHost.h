// A host without a window, for programs that drive the model alone (the model's test server, its
// fuzz target and benchmark): Visible is a flag, Quit calls `onQuit` when one is set.
#pragma once
#include "standins/mindmanager/MmHost.h"

#include <functional>

namespace bn::standins::mm {

class MmHeadlessHost final : public MmHost {
public:
    LONG mainWindowHandle() override { return 1; }
    bool isVisible() const override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    void quit() override
    {
        if (onQuit) onQuit();
    }
    std::function<void()> onQuit;

private:
    bool visible_ = false;
};

} // namespace bn::standins::mm
