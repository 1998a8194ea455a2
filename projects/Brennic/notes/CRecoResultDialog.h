// The dialog that shows the recognised text under a picture of the ink, lets the user correct the
// text and accept or cancel it.
#pragma once
#include <QDialog>
#include <QImage>

#include <string>

class QGroupBox;
class QLabel;
class QPlainTextEdit;

class CRecoResultDialog : public QDialog
{
  public:
    explicit CRecoResultDialog(QWidget* parent = nullptr);

    // The ink to show, as serialized ink in base64 with its "base64:" prefix.
    void SetInkData(const QString& inkData);
    void SetText(const std::u16string& text);
    std::u16string GetText() const;

    // Where the picture of ink whose box (from the ink's origin, negative edges taken as 0) has
    // `inkSize` goes in a group box's area `area`: scaled down to fit below a 10-pixel margin,
    // never enlarged, centred.
    static QRect PictureRect(const QRect& area, const QSize& inkSize);
    // The picture itself (the ink's box on the button face colour).
    const QImage& Picture() const { return m_picture; }
    QRect PictureRectInGroup() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildPicture();

    QGroupBox* m_pGroup;
    QLabel* m_pPicture;
    QPlainTextEdit* m_pEdit;
    QString m_inkData;
    QImage m_picture;
};
