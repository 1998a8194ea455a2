// The pictures of the tree's cells and expand buttons.
#pragma once
#include <QImage>

#include <array>

struct TreeIcons {
    static constexpr int PriorityCount = 10; // icon i for priority i; icon 0 is blank
    static constexpr int PercentCount = 21;  // icon i for i times 5 percent
    static constexpr int Size = 16;
    static constexpr int ButtonSize = 11;

    static const TreeIcons& Get();

    std::array<QImage, PriorityCount> priority;
    std::array<QImage, PercentCount> percent;
    QImage textNote;
    QImage inkNote;
    QImage link;
    QImage attachment;
    QImage plus;  // the button of a collapsed topic
    QImage minus; // the button of an expanded topic

  private:
    TreeIcons();
};
