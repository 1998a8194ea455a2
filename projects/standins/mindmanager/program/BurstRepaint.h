// Holds a window's painting while its maps change in a burst, and paints it once when the burst is
// over. A client changes a map call by call, and the window changes with every call; painting it
// after each one costs many times the call itself, so the screen follows in batches instead: one
// paint once no change came for a moment, and during a long burst one now and then, so that it still
// shows how far the client has come. The widgets themselves follow every change at once.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace bn::standins::mm {

class BurstRepaint final : public QObject {
public:
    // The quiet time that ends a burst, and the least time between two paints while changes go on
    // (longer when a paint takes long, so that painting stays a small share of the time).
    static constexpr qint64 kQuietMs = 50;
    static constexpr qint64 kLeastPeriodMs = 500;

    // `beforePaint` brings what the window shows up to date (what it left for later), just before
    // it is painted.
    BurstRepaint(QWidget* window, std::function<void()> beforePaint);

    // The window is about to change: its painting is held, when it is shown at all.
    void changing();
    // Paints what was held, now.
    void release();
    bool holding() const { return holding_; }

private:
    qint64 period() const;
    // Releases when it is time, or waits on for the rest of the time.
    void check();

    QWidget* window_;
    std::function<void()> beforePaint_;
    bool holding_ = false;
    QTimer due_;
    QElapsedTimer sinceChange_, sinceHold_, sincePaint_;
    qint64 lastPaintMs_ = 0; // the last release, with what it brought up to date
};

} // namespace bn::standins::mm
