// A splitter window that divides its area between two child windows, side by side (a vertical
// bar) or one above the other (a horizontal bar). The user drags the bar; a tracker band follows
// the mouse and Esc cancels the drag. The position is kept per splitter id in the user's profile
// (HKCU "Software\Brennic Applications\Brennic_C", key "splt\init_v<id>" value "VertSplitPos" for
// the left pane's width, "splt\init_h<id>" value "HorizSplitPos" for the bottom pane's height),
// read when the panes are set and written when the splitter goes.
//
// Positions are clamped into the allowed range (each pane at least its minimum) whenever they are
// applied, so a position kept from a larger window never pushes a pane out of sight.
#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

class CSSplitter : public QWidget
{
  public:
    static constexpr int BarWidth = 4;
    // Style bits of Create.
    enum : unsigned { VerticalSplit = 0x2, HorizontalSplit = 0x4 };

    CSSplitter();
    ~CSSplitter() override;

    // Makes the splitter a child of `parent` at `rect`, makes both panes its children and sets up
    // the split the style asks for; the minimums serve both orientations.
    bool Create(unsigned style, QWidget* parent, QWidget* first, QWidget* second, unsigned id, const QRect& rect,
                int firstMinimum, int secondMinimum);
    void SetVerticalPanes(QWidget* left, QWidget* right, int minLeft, int minRight);
    void SetHorizontalPanes(QWidget* top, QWidget* bottom, int minTop, int minBottom);

    // The kept positions: the left pane's width, the bottom pane's height.
    int LeftWidth() const { return m_nLeftWidth; }
    int BottomHeight() const { return m_nBottomHeight; }
    QRect LeftRect() const { return m_rcLeft; }
    QRect RightRect() const { return m_rcRight; }
    QRect TopRect() const { return m_rcTop; }
    QRect BottomRect() const { return m_rcBottom; }
    QRect VerticalBar() const { return m_rcVBar; }
    QRect HorizontalBar() const { return m_rcHBar; }
    bool IsDragging() const { return m_bVDragging || m_bHDragging; }
    // The tracker band while a drag runs, in the splitter's coordinates.
    QRect TrackerRect() const;

    // Single-pane modes: the named pane fills the area and the other is hidden.
    void SetShowLeftOnly(bool on) { m_bShowLeftOnly = on; }
    void SetShowRightOnly(bool on) { m_bShowRightOnly = on; }
    void SetShowTopOnly(bool on) { m_bShowTopOnly = on; }

    // Writes the kept positions to the profile now (the destructor does it too).
    void SavePositions() const;
    // The profile's key for a splitter id and orientation.
    static std::u16string ProfileKey(bool vertical, unsigned id);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void LayoutVertical(int x);
    void LayoutHorizontal(int y);
    int ClampX(int x) const;
    int ClampY(int y) const;
    void ApplyVertical();
    void ApplyHorizontal();
    void EndDrag(bool cancelled);

    QPointer<QWidget> m_pLeft, m_pRight, m_pTop, m_pBottom;
    int m_nMinLeft = 0, m_nMinRight = 0, m_nMinTop = 0, m_nMinBottom = 0;
    unsigned m_nId = 0;
    int m_nLeftWidth = 0;
    int m_nBottomHeight = 0;
    QRect m_rcLeft, m_rcRight, m_rcTop, m_rcBottom, m_rcVBar, m_rcHBar;
    bool m_bHorizontal = false, m_bVertical = false;
    bool m_bVDragging = false, m_bHDragging = false;
    bool m_bShowLeftOnly = false, m_bShowTopOnly = false, m_bShowRightOnly = false;
    int m_nDragPos = 0; // x (vertical) or y (horizontal) of the tracker
    QPointer<QWidget> m_pFocusBefore;
    QWidget* m_pTracker = nullptr;
};
