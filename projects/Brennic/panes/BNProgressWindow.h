// The small modeless window that shows how far a long operation has come, such as an adapter
// building the topics of a document it opens: a line "Processing 12/234" over a bar. It runs on the
// user-interface thread while that thread is busy with the operation, so it paints itself, and lets
// the program's other windows paint, as it changes instead of waiting for the event loop.
#pragma once
#include "Brennic/core/IApplicationDialogs.h"
#include "platform/ui/Dialog.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QLabel;
class QProgressBar;
class QPushButton;

class BNProgressWindow : public bn::ui::Dialog
{
  public:
    explicit BNProgressWindow(QWidget* parent = nullptr);

    // The bar runs from 0 to `count` (the full 32-bit range), at 0; the line says "Preparing..."
    // for a count of 0. What was cancelled before is forgotten.
    void Start(LONG count);
    // One more step; steps are not limited by the count.
    void Step();

    // The line for the step reached; the window shows it when it next paints.
    QString LineText() const;
    QProgressBar* Bar() const { return m_progress; }
    // Whether the windows may handle their events now. Not while another window shown with this one
    // has never been on screen (the main window while the start opens a map), for a tenth of a
    // second from the show: a small map's window paints once, with its map, instead of empty first.
    bool EventsMayPass();
    // Shows the window and brings it to the front. While another window shown with it has never
    // been on screen, the window goes on screen only once the events may pass, at a later show or
    // step: mapped before, it could not paint, and a small map's open is over by then. False while
    // the show waits.
    bool ShowWhenPaintable();
    // Hides the window, or forgets a show that waits.
    void HideWindow();
    QPushButton* CancelButton() const { return m_cancel; }
    // While allowed, the Cancel button shows, and it and Esc are the one input taken while the
    // operation runs: the input of the program's other windows is held back and handed to them
    // when the operation ends (ReleaseHeldInput), as it is while no cancel is allowed.
    void AllowCancel(bool allowed);
    bool Cancelled() const { return m_cancelled; }
    void ReleaseHeldInput();

  protected:
    // Esc cancels (when allowed); the window never closes by itself.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Cancel();
    // The bar and the line follow the count.
    void ShowStep();
    bool PaintDue() const;
    // Paints now, but not more often than the eye can follow: a map of many thousand topics is not
    // slowed down by its progress window.
    void PaintNow(bool always);

    QProgressBar* m_progress;
    QLabel* m_text;
    LONG m_nCurrent = 0;
    LONG m_nTotal = 0;
    QElapsedTimer m_sincePaint;
    QElapsedTimer m_waitingSince; // valid while the events wait for a window's first paint
    bool m_showPending = false;   // shown, but not on screen until the events may pass
    QPushButton* m_cancel;
    bool m_cancelAllowed = false;
    bool m_cancelled = false;
    // Input meant for the other windows while the operation ran, in order.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_heldInput;
};

// The progress window of the automation object (IDocumentData::ShowProgress, ProgressNextTask and
// HideProgress): the window is made by Create, centred on the desktop, and goes with the holder.
// Showing it lets the windows handle their events (so that it maps and paints) when they may pass.
std::unique_ptr<IProgressWindow> CreateBNProgressWindow();
