#include "standins/mindmanager/program/TopicRowDelegate.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTreeView>

namespace bn::standins::mm {

namespace {

// The application's style, except that a selected row's branch area is drawn as unselected.
class NoDecorationSelection final : public QProxyStyle {
public:
    NoDecorationSelection() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override
    {
        if (hint == SH_ItemView_ShowDecorationSelected) return 0;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

void TopicRowDelegate::install(QTreeView* tree)
{
    auto* style = new NoDecorationSelection;
    style->setParent(tree); // a widget does not own the style it is given
    tree->setStyle(style);
    tree->setItemDelegate(new TopicRowDelegate(tree));
}

void TopicRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The cell reaches to the tree's right edge; the highlight ends a little after the text.
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, opt.widget) + 1;
    int width = opt.fontMetrics.horizontalAdvance(opt.text) + 4 * margin;
    if (!opt.icon.isNull()) width += opt.decorationSize.width() + 2 * margin;
    if (width < opt.rect.width()) opt.rect.setWidth(width);
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace bn::standins::mm
