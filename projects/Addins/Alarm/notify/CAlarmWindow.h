// One reminder: a small frameless window that stays on top without taking the focus, showing the
// map's name, the topic's caption and a clock. The clock opens the topic; the window can be pinned,
// dragged by its title strip and closed, and closes itself after its time unless it was pinned or
// dragged. Its owner keeps it in the stack and moves it there.
#pragma once
#include "Addins/Alarm/common/AlarmTopicEntry.h"

#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <string>

class IAlarmWindowOwner;

class CAlarmWindow : public QWidget
{
  public:
    // `showMs` 0: the window stays until it is closed.
    CAlarmWindow(const AlarmTopicEntry& topic, int slot, int showMs);

    void SetOwner(IAlarmWindowOwner* owner) { m_owner = owner; }
    int Slot() const { return m_slot; }
    void SetSlot(int slot) { m_slot = slot; }
    const std::u16string& Path() const { return m_path; }
    LONG TopicId() const { return m_topicId; }
    const std::vector<LONG>& Place() const { return m_place; }
    const QString& Caption() const { return m_caption; }
    const QString& DocumentName() const { return m_documentName; }
    bool IsPinned() const { return m_pinned; }
    bool IsTimerRunning() const { return m_timer.isActive(); }
    int TimerInterval() const { return m_timer.interval(); }

    // Moves it where its owner stacks it; only the user's drag counts as moved.
    void PlaceAt(const QPoint& topLeft);
    // Its window is gone for good (closed by the user, its timer or a replay).
    void Destroy();
    bool IsDestroyed() const { return m_destroyed; }

    // The whole window as it is drawn.
    QImage Render() const;

    // The caption's lines in a box of `box`: word-wrapped, the last one that fits cut with an
    // ellipsis when the rest does not.
    static QStringList CaptionLines(const QFont& font, const QString& caption, const QSize& box);

    // The areas of the window, in its own coordinates.
    static QRect ClockArea() { return {11, 39, 31, 31}; }
    static QRect PinArea() { return {295, 1, 13, 16}; }
    static QRect CloseArea() { return {312, 1, 13, 16}; }
    static bool InTitleStrip(const QPoint& p) { return p.y() >= 0 && p.y() < 20 && p.x() >= 0 && p.x() <= 293; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Draw(QPainter& painter) const;
    void DrawCaption(QPainter& painter, const QRect& box) const;
    void Track(const QPoint& p);
    void TimeUp();

    IAlarmWindowOwner* m_owner = nullptr;
    QString m_caption;
    std::u16string m_path;
    QString m_documentName;
    LONG m_topicId;
    std::vector<LONG> m_place;
    int m_slot;
    QTimer m_timer;
    QPoint m_placedAt;
    // The user pressed on the title strip: moves from now on are the user's.
    bool m_dragArmed = false;
    bool m_followMouse = false;
    QPoint m_grabOffset;
    bool m_closeHot = false;
    bool m_pinHot = false;
    bool m_clockHot = false;
    bool m_pinned = false;
    bool m_destroyed = false;
};
