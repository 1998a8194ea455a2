/*
 * Draws every combo box item itself: in the drop-down list through ItemDelegate and in the closed
 * box through paintEvent, both of which call DrawItem. Each item's extras live in an ItemRecord,
 * held by a shared_ptr in the item's data under a private role. GetItemRecord creates the record
 * when it is written to, while FindRecord only reads. The widths start as 100 columns of 50 pixels
 * each, so items are drawn in columns until SetColumnCount lowers that number.
 */
#include "Brennic/panes/CComboBoxSuper.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <memory>

// Lets a QVariant carry the shared pointer to a record.
Q_DECLARE_METATYPE(std::shared_ptr<CComboBoxSuper::ItemRecord>)

namespace
{

// The record lives in the item's data, so it goes with the item however the item is removed.
constexpr int kRecordRole = Qt::UserRole + 100;
constexpr int kDefaultColumnWidth = 50;
const QColor kColumnLine(192, 192, 192);

class ItemDelegate : public QStyledItemDelegate
{
  public:
    explicit ItemDelegate(CComboBoxSuper* box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style's own drawing is skipped; the row and its selected state go straight to
        // DrawItem.
        m_box->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row height comes from ItemHeight, and the width stays the default one.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_box->ItemHeight());
    }

  private:
    CComboBoxSuper* m_box;
};

// Win32 rectangles end before their right edge.
QRect Span(int left, int top, int rightExclusive, int bottom)
{
    // Turns an exclusive right edge into QRect's inclusive one: Span(10, 0, 60, 20) covers x 10 to
    // 59, which is 50 pixels.
    return QRect(QPoint(left, top), QPoint(rightExclusive - 1, bottom));
}

} // namespace

CComboBoxSuper::CComboBoxSuper(QWidget* parent) : QComboBox(parent), m_columnWidths(100, kDefaultColumnWidth)
{
    setItemDelegate(new ItemDelegate(this));
}

void CComboBoxSuper::SetColumnCount(int count)
{
    // A negative count becomes 0; shrinking drops widths from the end, and fewer than two columns
    // draws the text whole.
    m_columnWidths.resize(static_cast<size_t>(std::max(0, count)), kDefaultColumnWidth);
    update();
    view()->viewport()->update();
}

CComboBoxSuper::ItemRecord* CComboBoxSuper::GetItemRecord(int item)
{
    // An out-of-range index gives null and never creates a record.
    if (item < 0 || item >= count()) return nullptr;
    auto record = itemData(item, kRecordRole).value<std::shared_ptr<ItemRecord>>();
    if (!record) {
        record = std::make_shared<ItemRecord>();
        setItemData(item, QVariant::fromValue(record), kRecordRole);
    }
    return record.get();
}

const CComboBoxSuper::ItemRecord* CComboBoxSuper::FindRecord(int item) const
{
    // Reading never creates a record, so an item without one gives null.
    return itemData(item, kRecordRole).value<std::shared_ptr<ItemRecord>>().get();
}

void CComboBoxSuper::SetItemImage(int item, int image)
{
    ItemRecord* record = GetItemRecord(item);
    if (!record) return;
    record->imageIndex = image;
    update();
    view()->viewport()->update();
}

int CComboBoxSuper::ItemHeight() const
{
    int height = fontMetrics().height();
    // Only the first picture's height is used: a 13-pixel font and 16-pixel pictures give rows 18
    // pixels high.
    if (m_pImageList && !m_pImageList->isEmpty()) height = std::max(height, m_pImageList->front().height());
    return height + 2;
}

void CComboBoxSuper::DrawItem(QPainter& painter, const QRect& rect, int item, bool selected) const
{
    if (count() == 0 || item < 0 || item >= count()) return;
    const ItemRecord* record = FindRecord(item);
    const QString text = itemText(item);

    painter.save();
    QColor textColor = palette().color(QPalette::Text);
    if (selected) {
        textColor = palette().color(QPalette::HighlightedText);
        painter.fillRect(rect, palette().color(QPalette::Highlight));
    } else {
        painter.fillRect(rect, palette().color(QPalette::Base));
    }

    // Leaves one pixel of margin on each side.
    QRect work = rect.adjusted(1, 0, -1, 0);
    if (m_pImageList && m_bImagesOn) {
        if (record && record->imageIndex >= 0 && record->imageIndex < m_pImageList->size())
            painter.drawPixmap(work.topLeft(), (*m_pImageList)[record->imageIndex]);
        // The shift by the first picture's width plus 5 applies to every item, whether or not it
        // has a picture.
        if (!m_pImageList->isEmpty()) work.setLeft(work.left() + m_pImageList->front().width() + 5);
    }
    if (record && record->bold) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
    } else {
        painter.setFont(font());
    }
    // An item with a record uses the record's colour, including 0, whenever it is not selected;
    // items without a record keep the palette colour.
    if (record && !(selected && record->textColor == 0)) textColor = bn::ui::toQColor(record->textColor);
    painter.setPen(textColor);

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (m_columnWidths.size() < 2) {
        painter.drawText(work, flags, text);
    } else {
        // With widths 50, 50 and 50 and a field starting at x 1, the lines fall at x 51 and 101,
        // and the last cell runs to the field's right edge whatever its own width.
        int offset = 0;
        const int right = work.right() + 1;
        for (size_t i = 0; i < m_columnWidths.size(); ++i) {
            const int width = m_columnWidths[i];
            const bool last = i + 1 == m_columnWidths.size();
            const int x = work.left() + offset + width;
            if (!last) {
                painter.setPen(kColumnLine);
                painter.drawLine(x, work.top(), x, work.bottom());
                painter.setPen(textColor);
            }
            // Each cell starts one pixel right of the previous line and ends just before the next
            // one.
            const QRect cell = Span(work.left() + offset + 1, work.top(), last ? right : x, work.bottom());
            QString cellText;
            if (i == 0) {
                cellText = text;
            } else if (record) {
                // Column 0 shows the item's own text, and any other column shows the record's text
                // for that index or nothing.
                if (auto it = record->columnTexts.find(static_cast<int>(i)); it != record->columnTexts.end())
                    cellText = it->second;
            }
            painter.drawText(cell, flags, cellText);
            offset += width;
        }
    }
    painter.restore();
}

void CComboBoxSuper::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text and icon cleared, the style draws only the frame and the arrow, and DrawItem
    // fills the field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The current item is drawn highlighted while the box has focus; with no current item, which
    // is index -1, DrawItem draws nothing.
    DrawItem(painter, field, currentIndex(), hasFocus());
}
