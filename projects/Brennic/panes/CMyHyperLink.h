// A label that is a link: underlined, drawn in the link colour, the hover colour while the mouse is
// over it and the visited colour once clicked, with the hand cursor. A click opens the target (web
// and mail addresses only, see LinkOpener.h) or, with the notify-parent flag, is reported to the
// parent instead through ParentNotified.
#pragma once
#include "platform/ui/Gdi.h"

#include <QLabel>

class CMyHyperLink : public QLabel
{
    Q_OBJECT

  public:
    explicit CMyHyperLink(QWidget* parent = nullptr, int id = 0);

    CMyHyperLink& SetLinkColor(bn::ui::Colorref colour);
    void SetHoverColor(bn::ui::Colorref colour);
    void SetVisitedColor(bn::ui::Colorref colour);
    void SetLinkText(const QString& text);
    void SetTarget(const QString& target) { m_target = target; }
    void SetNotifyParent(bool notify) { m_notifyParent = notify; }

    int Id() const { return m_id; }
    const QString& Target() const { return m_target; }
    bool IsVisited() const { return m_visited; }
    bool IsHovered() const { return m_hover; }
    // The colour the text is drawn in now.
    bn::ui::Colorref TextColor() const;
    // What a click does.
    void Click();

  signals:
    // A click with the notify-parent flag set: the control's id.
    void ParentNotified(int id);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void SetHover(bool hover);
    void ApplyColor();

    int m_id;
    bool m_notifyParent = false;
    bool m_hover = false;
    bool m_visited = false;
    QString m_target;
    bn::ui::Colorref m_hoverColor = bn::ui::rgb(255, 0, 0);
    bn::ui::Colorref m_linkColor = bn::ui::rgb(0, 0, 255);
    bn::ui::Colorref m_visitedColor = bn::ui::rgb(5, 34, 143);
};
