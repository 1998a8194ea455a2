// Ink collection on a widget. The overlay watches the widget's mouse, tablet and key events and,
// while enabled, works in one of three modes: writing (a stroke from press to release, started
// only inside the input rectangle), erasing (whole strokes touched by the pointer go) and selecting
// (a lasso selects the strokes mostly inside it; the selection can then be moved, resized from its
// corners or deleted). The widget paints; the overlay draws its part when asked (paint).
#pragma once
#include "platform/ink/Ink.h"

#include <QObject>
#include <QPolygonF>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace bn::ink
{

class Overlay : public QObject
{
    Q_OBJECT
  public:
    enum class Mode { Ink, Delete, Select };

    // Watches `window`'s events for as long as both live.
    explicit Overlay(QWidget* window);
    ~Overlay() override;

    const Ink& ink() const { return ink_; }
    // Replaces the ink; the selection is emptied. Not reported as a user change.
    void setInk(Ink ink);
    void clear() { setInk({}); }
    // Gives every stroke the colour (0x00BBGGRR). Not reported as a user change.
    void setStrokeColor(uint32_t color);

    // The attributes new strokes are drawn with.
    DrawingAttributes& defaultAttributes() { return defaults_; }
    const DrawingAttributes& defaultAttributes() const { return defaults_; }

    Mode mode() const { return mode_; }
    // Switching the mode ends any stroke, lasso or drag in progress and empties the selection.
    void setMode(Mode mode);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Where writing may start, in widget pixels; a null rectangle means the whole widget.
    void setInputRect(const QRect& rect) { inputRect_ = rect; }
    QRect inputRect() const { return inputRect_; }
    // The widget shows ink scrolled by this many pixels (a point of the ink at `offset` pixels
    // appears at the widget's origin).
    void setScrollOffset(QPointF offset);
    QPointF scrollOffset() const { return offset_; }
    QTransform inkToWidget() const;
    QPointF widgetToInk(QPointF widget) const;

    // Indexes into ink().strokes, in increasing order.
    const std::vector<size_t>& selection() const { return selection_; }
    void select(std::vector<size_t> strokes);
    void clearSelection();
    // Removes the selected strokes; false when nothing was selected.
    bool deleteSelection();
    // The selected strokes' box in widget pixels; null without a selection.
    QRect selectionRect() const;

    // Draws the strokes (unless `strokes` is false), the stroke being written, the lasso and the
    // selection's frame and handles.
    void paint(QPainter& painter, bool strokes = true) const;

    // The input the event filter passes on, in widget pixels; true when the overlay used it.
    bool press(QPointF pos);
    bool move(QPointF pos);
    bool release(QPointF pos);
    bool key(int key);

  signals:
    // The user changed the ink: wrote, erased, moved, resized or deleted strokes.
    void inkChanged();
    void strokeAdded();
    void selectionChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Drag { None, Writing, Erasing, Lasso, Moving, Resizing };

    void finishDrag();
    void eraseAt(QPointF widgetPos);
    void transformSelection(const QTransform& inkTransform);
    std::optional<int> handleAt(QPointF widgetPos) const;

    QWidget* window_;
    Ink ink_;
    DrawingAttributes defaults_;
    Mode mode_ = Mode::Ink;
    bool enabled_ = true;
    QRect inputRect_;
    QPointF offset_;
    std::vector<size_t> selection_;

    Drag drag_ = Drag::None;
    bool changedInDrag_ = false;
    Stroke current_;
    QPolygonF lasso_;
    QPointF dragStart_;
    QPointF dragLast_;
    QRectF dragBox_;     // the selection's box (ink units) when the drag began
    QPointF dragAnchor_; // the corner a resize keeps in place (ink units)
    std::vector<Stroke> dragOriginals_;
};

} // namespace bn::ink
