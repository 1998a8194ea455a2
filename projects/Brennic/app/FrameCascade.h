// Where a new main window opens when the program already runs: 20 pixels right of and below the
// newest other running program's frame, keeping that frame's right and bottom edges. Windows of
// other processes cannot be found by class on every Linux desktop, so each running program keeps
// its frame's rectangle in a file of the per-user runtime folder (frames/<process id>), updated as
// the frame moves and removed when it closes. Records of processes that are gone are ignored and
// cleaned up.
#pragma once
#include <QObject>
#include <QRect>

#include <filesystem>
#include <optional>

class FrameCascade : public QObject
{
  public:
    // Keeps `frame`'s rectangle in this process's record from now on (null: only reads others).
    explicit FrameCascade(QWidget* frame = nullptr);
    ~FrameCascade() override;

    // The newest frame rectangle of another running program; a minimised frame has a negative left
    // edge.
    static std::optional<QRect> EarlierFrame();
    // The new frame's rectangle for an earlier frame; nothing when the earlier one is minimised
    // (negative left edge): the new frame keeps its own placement then.
    static std::optional<QRect> Cascade(const QRect& earlier);
    // Writes this process's record now.
    void Publish();

    static std::filesystem::path Folder();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_frame;
    bool m_publishDue = false;
};
