// How a topic's row looks in the tree: as in a desktop tree, a selected topic is highlighted behind
// its text only, never across the indentation and the branch lines to its left nor the empty space
// to its right.
#pragma once
#include <QStyledItemDelegate>

class QTreeView;

namespace bn::standins::mm {

class TopicRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Gives `tree` this delegate and turns off the style's highlight of the branch area.
    static void install(QTreeView* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    using QStyledItemDelegate::QStyledItemDelegate;
};

} // namespace bn::standins::mm
