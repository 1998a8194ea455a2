// The dialog that edits a text box: its text, face, size, bold, italic, underline and colour, with
// the text shown in the chosen font and colour.
#pragma once
#include "Brennic/notes/IDrawView.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CTextEditDialog : public QDialog {
public:
    explicit CTextEditDialog(const TextBoxValues& values, QWidget* parent = nullptr);

    // Shows the dialog modally; on OK `values` takes the dialog's values.
    static bool Run(QWidget* parent, TextBoxValues& values);
    // The sizes offered, in their order.
    static const QStringList& SizeList();

    // The values the controls hold now. A size box that holds no positive number keeps the size
    // the dialog opened with.
    TextBoxValues ReadControls() const;
    void SetColour(COLORREF colour);

    QPlainTextEdit* TextEdit() const { return m_pEdit; }
    QComboBox* FaceCombo() const { return m_pFace; }
    QComboBox* SizeCombo() const { return m_pSize; }
    QCheckBox* BoldCheck() const { return m_pBold; }
    QCheckBox* ItalicCheck() const { return m_pItalic; }
    QCheckBox* UnderlineCheck() const { return m_pUnderline; }

    // The dialog never gets smaller than this.
    static constexpr int MinWidth = 390;
    static constexpr int MinHeight = 180;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdatePreview();
    void ChooseColour();

    TextBoxValues m_initial;
    COLORREF m_colour;
    QPlainTextEdit* m_pEdit;
    QComboBox* m_pFace;
    QComboBox* m_pSize;
    QCheckBox* m_pBold;
    QCheckBox* m_pItalic;
    QCheckBox* m_pUnderline;
    QPushButton* m_pColour;
    QLabel* m_pFontLabel;
    QLabel* m_pSizeLabel;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
