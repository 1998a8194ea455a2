// A QTextEdit that shows the own markers of its list items (setOwnMarker): the numbers an RTF list
// asks for, which Qt's layout cannot show.
#pragma once
#include <QTextEdit>

#include <memory>

namespace bn::richtext
{

class ListMarkers;

class MarkedTextEdit : public QTextEdit
{
    Q_OBJECT
  public:
    explicit MarkedTextEdit(QWidget* parent = nullptr);
    ~MarkedTextEdit() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Nothing from outside: the document shows only the pictures it holds.
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    std::unique_ptr<ListMarkers> m_listMarkers; // counted when first painted after a change
    bool m_ownMarkers = false;                  // the last count found own markers to draw
};

} // namespace bn::richtext
