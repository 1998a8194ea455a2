// The ruler above the text of the rich-text control: centimetre marks and the current paragraph's
// indents, so the user sees where the margins of the paragraph lie.
#pragma once
#include <QWidget>

namespace bn::richtext {

class RichTextControl;

class Ruler : public QWidget {
public:
    explicit Ruler(RichTextControl* control);
    QSize sizeHint() const override { return QSize(200, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RichTextControl* m_control;
};

} // namespace bn::richtext
