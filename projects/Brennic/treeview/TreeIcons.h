// The pictures of the tree's cells and expand buttons, each drawn when it is first asked for: a
// map shows few of them, and the window's first paint draws only those it shows. For the thread
// that paints the tree.
#pragma once
#include <QImage>

#include <array>

class TreeIcons
{
  public:
    static constexpr int PriorityCount = 10; // icon i for priority i; icon 0 is blank
    static constexpr int PercentCount = 21;  // icon i for i times 5 percent
    static constexpr int Size = 16;
    static constexpr int ButtonSize = 11;

    static const TreeIcons& Get();

    const QImage& Priority(int i) const;
    const QImage& Percent(int i) const;
    const QImage& TextNote() const;
    const QImage& InkNote() const;
    const QImage& Link() const;
    const QImage& Attachment() const;
    const QImage& Plus() const;  // the button of a collapsed topic
    const QImage& Minus() const; // the button of an expanded topic

  private:
    TreeIcons() = default;

    // A null image is one not drawn yet.
    mutable std::array<QImage, PriorityCount> m_priority;
    mutable std::array<QImage, PercentCount> m_percent;
    mutable QImage m_textNote, m_inkNote, m_link, m_attachment, m_plus, m_minus;
};
