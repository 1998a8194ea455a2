// The compact tool bar look draws a bar as the style sheet "QToolBar { spacing: 1px; padding: 0px
// 2px; }" draws it: the same place for every item and the same pixels.
#include "platform/ui/CompactToolBarStyle.h"
#include "support/QtApp.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

QIcon Square(QColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// A bar as the notes editor makes one: buttons, separators and a box.
void Fill(QToolBar& bar)
{
    bar.setIconSize(QSize(16, 16));
    bar.setMovable(false);
    bar.setFixedHeight(24);
    bar.setContentsMargins(0, 0, 0, 0);
    bar.addAction(Square(Qt::red), QStringLiteral("One"));
    bar.addAction(Square(Qt::green), QStringLiteral("Two"));
    bar.addSeparator();
    auto* box = new QComboBox(&bar);
    box->setFixedWidth(50);
    box->addItem(QStringLiteral("10"));
    bar.addWidget(box);
    bar.addSeparator();
    bar.addAction(Square(Qt::blue), QStringLiteral("Three"));
    bar.resize(300, 24);
}

TEST(CompactToolBarStyle, DrawsTheBarAsItsStyleSheetDid)
{
    qtApp();
    QToolBar styled, sheeted;
    Fill(styled);
    Fill(sheeted);
    bn::ui::CompactToolBarStyle::apply(&styled);
    sheeted.setStyleSheet(QStringLiteral("QToolBar { spacing: 1px; padding: 0px 2px; }"));
    const QImage a = styled.grab().toImage(), b = sheeted.grab().toImage();
    for (int i = 0; i < styled.actions().size(); ++i)
        EXPECT_EQ(styled.actionGeometry(styled.actions()[i]), sheeted.actionGeometry(sheeted.actions()[i])) << i;
    EXPECT_EQ(a, b);

    // Without it the style's own margin moves the items.
    QToolBar plain;
    Fill(plain);
    EXPECT_NE(plain.actionGeometry(plain.actions()[0]), styled.actionGeometry(styled.actions()[0]));
}

} // namespace
} // namespace bn::test
