#include "standins/mindmanager/program/BurstRepaint.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace bn::standins::mm {

BurstRepaint::BurstRepaint(QWidget* window, std::function<void()> beforePaint)
    : QObject(window), window_(window), beforePaint_(std::move(beforePaint))
{
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &BurstRepaint::check);
}

qint64 BurstRepaint::period() const
{
    return std::max(kLeastPeriodMs, 20 * lastPaintMs_);
}

void BurstRepaint::changing()
{
    if (!window_->isVisible()) return; // nothing is painted anyway
    // The timer is not restarted by every change, which would cost more than the change: it looks
    // at the times when it fires.
    sinceChange_.start();
    if (holding_) return;
    holding_ = true;
    sinceHold_.start();
    window_->setUpdatesEnabled(false);
    check();
}

void BurstRepaint::check()
{
    if (!holding_) return;
    const qint64 sincePaint = sincePaint_.isValid() ? sincePaint_.elapsed() : period();
    // Painted at the end of the burst, or now and then during a long one; never twice within a
    // period while changes go on.
    const qint64 untilQuiet = kQuietMs - sinceChange_.elapsed();
    const qint64 untilProgress = period() - sinceHold_.elapsed();
    const qint64 wait = std::max(period() - sincePaint, std::min(untilQuiet, untilProgress));
    if (wait > 0)
        due_.start(int(wait));
    else
        release();
}

void BurstRepaint::release()
{
    due_.stop();
    if (!holding_) return;
    holding_ = false;
    QElapsedTimer took;
    took.start();
    if (beforePaint_) beforePaint_();
    window_->setUpdatesEnabled(true);
    // Now, not when the event loop gets to it: the client's next call may come first and hold it again.
    if (window_->isVisible()) window_->repaint();
    lastPaintMs_ = took.elapsed();
    sincePaint_.start();
}

} // namespace bn::standins::mm
