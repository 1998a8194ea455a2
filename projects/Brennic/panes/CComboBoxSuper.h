// A combo box that draws a picture from an image list before each item's text and can split an
// item into columns separated by thin silver lines. Each item may carry a record (text colour,
// picture, texts of further columns, bold), made on first use and gone with its item. The texts of
// all items line up after the width of the list's first picture, whether an item has a picture or
// not.
#pragma once
#include "platform/ui/Gdi.h"

#include <QComboBox>
#include <QList>
#include <QPixmap>

#include <map>
#include <vector>

class CComboBoxSuper : public QComboBox
{
  public:
    struct ItemRecord {
        bn::ui::Colorref textColor = 0;     // 0 keeps the highlight text colour while selected
        int imageIndex = -1;                // -1: no picture
        std::map<int, QString> columnTexts; // columns 1 and up
        bool bold = false;
    };

    explicit CComboBoxSuper(QWidget* parent = nullptr);

    // The number of columns; added ones are 50 pixels wide.
    void SetColumnCount(int count);
    std::vector<int>& ColumnWidths() { return m_columnWidths; }
    // The item's picture; an item index outside the list does nothing.
    void SetItemImage(int item, int image);
    // The item's record, made on first use; null for an index outside the list.
    ItemRecord* GetItemRecord(int item);

    // The pictures, owned by whoever sets them; null for none.
    const QList<QPixmap>* m_pImageList = nullptr;
    bool m_bImagesOn = true;

    // Draws one item into `rect` (the list's rows and the box's own field use it).
    void DrawItem(QPainter& painter, const QRect& rect, int item, bool selected) const;
    // The height of a row: the text or the first picture, whichever is taller.
    int ItemHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ItemRecord* FindRecord(int item) const;

    std::vector<int> m_columnWidths;
};
