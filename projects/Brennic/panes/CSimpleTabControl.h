// The narrow vertical tab strip at the left of the notes pane: tab 0 (ink) above y = 60, tab 1
// (text) from 60 to 130, each longer when its caption needs it and both shorter when the strip is. A click selects a tab; the
// receiver hears of every change of tab.
#pragma once
#include "Brennic/panes/PaneImages.h"

#include <QPixmap>
#include <QWidget>

class CSimpleTabControl : public QWidget
{
  public:
    class TabEvents
    {
      public:
        virtual void OnTabChanged() = 0;

      protected:
        ~TabEvents() = default;
    };

    static constexpr int Width = 24;
    enum Tab : int { InkTab = 0, TextTab = 1 };

    explicit CSimpleTabControl(QWidget* parent = nullptr);

    void SetTabEvents(TabEvents* receiver) { m_pEvents = receiver; }
    // The tab captions (already translated); the strip repaints with them.
    void SetCaptions(const QString& ink, const QString& text);
    bool IsInkTab() const { return m_nCurrentTab == InkTab; }
    int CurrentTab() const { return m_nCurrentTab; }
    // Selects the tab and tells the receiver; the current tab again does nothing.
    void SelectTab(int tab);
    // The tab a click at height y selects, or -1 (the boundary between the tabs, y = 60 for short
    // captions, and from the end of the text tab down select nothing).
    int TabAt(int y) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void MakeImages();

    QPixmap m_inkSelected;
    QPixmap m_textSelected;
    QPixmap m_filler;
    PaneImages::TabStripLayout m_layout;
    QString m_inkCaption = QStringLiteral("Ink");
    QString m_textCaption = QStringLiteral("Text");
    int m_nCurrentTab = TextTab;
    TabEvents* m_pEvents = nullptr;
};
