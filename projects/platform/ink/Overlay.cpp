#include "platform/ink/Overlay.h"
#include "platform/ink/Renderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bn::ink
{

namespace
{

constexpr double EraserRadiusPixels = 4;
constexpr double TapTolerancePixels = 3;
constexpr double HandleSize = 7;
// A lasso selects a stroke when at least this share of its points lies inside it.
constexpr double LassoShare = 0.5;

} // namespace

Overlay::Overlay(QWidget* window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
}

Overlay::~Overlay() = default;

void Overlay::setInk(Ink ink)
{
    drag_ = Drag::None;
    ink_ = std::move(ink);
    const bool hadSelection = !selection_.empty();
    selection_.clear();
    if (hadSelection) emit selectionChanged();
    window_->update();
}

void Overlay::setStrokeColor(uint32_t color)
{
    for (Stroke& s : ink_.strokes)
        s.attributes.color = color;
    window_->update();
}

void Overlay::setMode(Mode mode)
{
    drag_ = Drag::None;
    lasso_.clear();
    mode_ = mode;
    clearSelection();
    window_->update();
}

void Overlay::setEnabled(bool enabled)
{
    if (!enabled) drag_ = Drag::None;
    enabled_ = enabled;
    window_->update();
}

void Overlay::setScrollOffset(QPointF offset)
{
    offset_ = offset;
    window_->update();
}

QTransform Overlay::inkToWidget() const
{
    return inkToPixelTransform(offset_);
}

QPointF Overlay::widgetToInk(QPointF widget) const
{
    return pixelsToInk(widget + offset_);
}

void Overlay::select(std::vector<size_t> strokes)
{
    std::erase_if(strokes, [&](size_t i) { return i >= ink_.strokes.size(); });
    std::sort(strokes.begin(), strokes.end());
    strokes.erase(std::unique(strokes.begin(), strokes.end()), strokes.end());
    if (strokes == selection_) return;
    selection_ = std::move(strokes);
    emit selectionChanged();
    window_->update();
}

void Overlay::clearSelection()
{
    select({});
}

bool Overlay::deleteSelection()
{
    if (selection_.empty()) return false;
    for (auto it = selection_.rbegin(); it != selection_.rend(); ++it)
        ink_.strokes.erase(ink_.strokes.begin() + std::ptrdiff_t(*it));
    selection_.clear();
    emit selectionChanged();
    emit inkChanged();
    window_->update();
    return true;
}

QRect Overlay::selectionRect() const
{
    QRect box;
    for (const size_t i : selection_)
        box |= ink_.strokes[i].boundingBox();
    if (box.isNull()) return {};
    return inkToWidget().mapRect(QRectF(box)).toAlignedRect();
}

std::optional<int> Overlay::handleAt(QPointF pos) const
{
    const QRect r = selectionRect();
    if (r.isNull()) return std::nullopt;
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(pos.x() - corners[i].x()) <= HandleSize && std::abs(pos.y() - corners[i].y()) <= HandleSize)
            return i;
    }
    return std::nullopt;
}

bool Overlay::press(QPointF pos)
{
    if (!enabled_) return false;
    drag_ = Drag::None;
    changedInDrag_ = false;
    dragStart_ = dragLast_ = pos;
    switch (mode_) {
    case Mode::Ink: {
        if (!inputRect_.isNull() && !inputRect_.contains(pos.toPoint())) return false;
        const QPointF p = widgetToInk(pos);
        current_ = Stroke{};
        current_.attributes = defaults_;
        current_.points.push_back({int32_t(std::lround(p.x())), int32_t(std::lround(p.y()))});
        drag_ = Drag::Writing;
        break;
    }
    case Mode::Delete:
        drag_ = Drag::Erasing;
        eraseAt(pos);
        break;
    case Mode::Select: {
        const auto handle = handleAt(pos);
        if (handle || selectionRect().contains(pos.toPoint())) {
            dragOriginals_.clear();
            QRect box;
            for (const size_t i : selection_) {
                dragOriginals_.push_back(ink_.strokes[i]);
                box |= ink_.strokes[i].boundingBox();
            }
            dragBox_ = QRectF(box);
            if (handle) {
                const QPointF corners[4] = {dragBox_.bottomRight(), dragBox_.bottomLeft(), dragBox_.topLeft(),
                                            dragBox_.topRight()};
                dragAnchor_ = corners[*handle];
                drag_ = Drag::Resizing;
            } else {
                drag_ = Drag::Moving;
            }
        } else {
            clearSelection();
            lasso_ = QPolygonF{pos};
            drag_ = Drag::Lasso;
        }
        break;
    }
    }
    window_->update();
    return true;
}

bool Overlay::move(QPointF pos)
{
    if (drag_ == Drag::None) return false;
    switch (drag_) {
    case Drag::Writing: {
        const QPointF p = widgetToInk(pos);
        const Point point{int32_t(std::lround(p.x())), int32_t(std::lround(p.y()))};
        if (!(current_.points.back() == point)) current_.points.push_back(point);
        break;
    }
    case Drag::Erasing:
        eraseAt(pos);
        break;
    case Drag::Lasso:
        lasso_ << pos;
        break;
    case Drag::Moving: {
        const QPointF delta = (pos - dragStart_) * InkUnitsPerPixel;
        transformSelection(QTransform::fromTranslate(delta.x(), delta.y()));
        break;
    }
    case Drag::Resizing: {
        // The dragged corner follows the pointer; the opposite corner stays. A box never shrinks
        // below one pixel, and never turns inside out.
        const QPointF corner = widgetToInk(pos);
        const double minimum = InkUnitsPerPixel;
        const double oldW = std::max(dragBox_.width(), 1.0), oldH = std::max(dragBox_.height(), 1.0);
        const double signX = dragAnchor_.x() <= dragBox_.center().x() ? 1 : -1;
        const double signY = dragAnchor_.y() <= dragBox_.center().y() ? 1 : -1;
        const double newW = std::max((corner.x() - dragAnchor_.x()) * signX, minimum);
        const double newH = std::max((corner.y() - dragAnchor_.y()) * signY, minimum);
        QTransform t;
        t.translate(dragAnchor_.x(), dragAnchor_.y());
        t.scale(newW / oldW, newH / oldH);
        t.translate(-dragAnchor_.x(), -dragAnchor_.y());
        transformSelection(t);
        break;
    }
    case Drag::None:
        break;
    }
    dragLast_ = pos;
    window_->update();
    return true;
}

bool Overlay::release(QPointF pos)
{
    if (drag_ == Drag::None) return false;
    move(pos);
    finishDrag();
    return true;
}

bool Overlay::key(int key)
{
    if (!enabled_ || mode_ != Mode::Select || key != Qt::Key_Delete) return false;
    return deleteSelection();
}

void Overlay::finishDrag()
{
    const Drag drag = std::exchange(drag_, Drag::None);
    switch (drag) {
    case Drag::Writing:
        ink_.strokes.push_back(std::move(current_));
        current_ = {};
        emit strokeAdded();
        emit inkChanged();
        break;
    case Drag::Erasing:
    case Drag::Moving:
    case Drag::Resizing:
        dragOriginals_.clear();
        if (changedInDrag_) emit inkChanged();
        break;
    case Drag::Lasso: {
        std::vector<size_t> chosen;
        const QRectF extent = lasso_.boundingRect();
        if (extent.width() < TapTolerancePixels && extent.height() < TapTolerancePixels) {
            // A tap selects the topmost stroke under it.
            const QPointF p = widgetToInk(dragStart_);
            for (size_t i = ink_.strokes.size(); i-- > 0;) {
                if (ink_.strokes[i].hit(p, TapTolerancePixels * InkUnitsPerPixel)) {
                    chosen.push_back(i);
                    break;
                }
            }
        } else {
            const QTransform toWidget = inkToWidget();
            for (size_t i = 0; i < ink_.strokes.size(); ++i) {
                const auto& points = ink_.strokes[i].points;
                const auto inside = std::count_if(points.begin(), points.end(), [&](const Point& p) {
                    return lasso_.containsPoint(toWidget.map(QPointF(p.x, p.y)), Qt::OddEvenFill);
                });
                if (!points.empty() && double(inside) >= LassoShare * double(points.size())) chosen.push_back(i);
            }
        }
        lasso_.clear();
        select(std::move(chosen));
        break;
    }
    case Drag::None:
        break;
    }
    window_->update();
}

void Overlay::eraseAt(QPointF pos)
{
    const QPointF p = widgetToInk(pos);
    const double tolerance = EraserRadiusPixels * InkUnitsPerPixel;
    const auto before = ink_.strokes.size();
    std::erase_if(ink_.strokes, [&](const Stroke& s) { return s.hit(p, tolerance); });
    if (ink_.strokes.size() != before) {
        changedInDrag_ = true;
        selection_.clear();
    }
}

void Overlay::transformSelection(const QTransform& inkTransform)
{
    for (size_t k = 0; k < selection_.size() && k < dragOriginals_.size(); ++k) {
        Stroke s = dragOriginals_[k];
        s.transform(inkTransform);
        if (!(s.points == ink_.strokes[selection_[k]].points)) changedInDrag_ = true;
        ink_.strokes[selection_[k]] = std::move(s);
    }
}

void Overlay::paint(QPainter& painter, bool strokes) const
{
    const QTransform t = inkToWidget();
    if (strokes) {
        // Selected strokes stand out with a halo under them.
        for (const size_t i : selection_) {
            Stroke halo = ink_.strokes[i];
            halo.attributes.color = 0xF0C080;
            halo.attributes.transparency = 0;
            halo.attributes.width += 6 * InkUnitsPerPixel;
            halo.attributes.height += 6 * InkUnitsPerPixel;
            drawStroke(painter, halo, t);
        }
        drawInk(painter, ink_, t);
    }
    if (drag_ == Drag::Writing) drawStroke(painter, current_, t);
    painter.save();
    if (drag_ == Drag::Lasso && lasso_.size() > 1) {
        painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(lasso_);
    }
    const QRect r = selectionRect();
    if (!r.isNull()) {
        painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setPen(QPen(QColor(40, 40, 40), 1));
        painter.setBrush(Qt::white);
        for (const QPoint c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
            painter.drawRect(QRectF(c.x() - HandleSize / 2, c.y() - HandleSize / 2, HandleSize, HandleSize));
    }
    painter.restore();
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) press(e->position());
        return false;
    }
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event)->position());
        return false;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) release(e->position());
        return false;
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
        // A pen is taken here, so no mouse events are made from it.
        auto* e = static_cast<QTabletEvent*>(event);
        bool used = false;
        if (event->type() == QEvent::TabletPress)
            used = press(e->position());
        else if (event->type() == QEvent::TabletMove)
            used = move(e->position());
        else
            used = release(e->position());
        if (!used) return false;
        e->accept();
        return true;
    }
    case QEvent::KeyPress:
        key(static_cast<QKeyEvent*>(event)->key());
        return false;
    default:
        return false;
    }
}

} // namespace bn::ink
