// The window of the topic tree control: a scroll area named "BrennicTree" that paints the control
// with TreePainter and passes paint, resize, scroll, mouse, wheel, key and focus events on to
// CTreeExtendedCtrl. It also holds the small windows the control shows: the caption edit box, the
// ink pad, the drag label and the column menus.
#pragma once
#include "Brennic/treeview/ITreeWindow.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>
#include <vector>

class CTreeExtendedCtrl;
class ICaptionInkEditor;
class QLabel;
class QMenu;
class QPlainTextEdit;

class CTreeExtendedWnd final : public QAbstractScrollArea, public ITreeWindow
{
  public:
    CTreeExtendedWnd(CTreeExtendedCtrl& ctrl, QWidget* parent);
    ~CTreeExtendedWnd() override;

    // Keeps `menu` (not owned) filled with the columns and carries out its commands.
    void AdoptColumnsMenu(QMenu* menu);
    // The column menu of the header row.
    QMenu* ColumnsMenu() const { return m_columnsMenu.get(); }
    QPlainTextEdit* CaptionEditBox() const;
    QLabel* DragLabel() const { return m_dragLabel; }

    // The platform's key code of a Qt key; 0 for a key the tree has no use for.
    static UINT VirtualKey(int qtKey);

    // ITreeWindow
    LONG ClientWidth() override;
    LONG ClientHeight() override;
    void Invalidate() override;
    void PaintNow() override;
    void InvalidateParent() override;
    void SetScrollBar(ScrollBarKind bar, LONG maximum, LONG position) override;
    bool IsKeyDown(UINT key) override;
    TreePoint ClientToScreen(TreePoint point) override;
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool IsCaptionEditVisible() override;
    bool CaptionEditHasFocus() override;
    void ShowCaptionEdit(bool show) override;
    void SetCaptionEditText(std::u16string_view text) override;
    void SetCaptionEditCut(std::u16string_view shown) override;
    std::u16string CaptionEditText() override;
    LONG CaptionEditLineCount() override;
    void SetCaptionEditFont(const TaskFont* font, COLORREF textColour) override;
    void PlaceCaptionEdit(const tagRECT& rect) override;
    void SelectAllCaptionEdit() override;
    void FocusCaptionEdit() override;
    void TypeIntoCaptionEdit(std::u16string_view text) override;
    ICaptionInkEditor* CaptionInk() override { return m_ink.get(); }
    bool IsDragLabelVisible() override;
    void PlaceDragLabel(const tagRECT& screenRect) override;
    void ShowDragLabel(std::u16string_view text) override;
    void HideDragLabel() override;
    void ColumnsMenuChanged() override;
    void ShowColumnsMenu(TreePoint screen) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int, int) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    class CaptionEdit;

    void OnScrollAction(ScrollBarKind bar, int action);
    void ConnectColumnsMenu(QMenu* menu);
    void FillColumnsMenu(QMenu* menu);
    void OnEditFocusLost();
    void OnFocusChanged(QWidget* old, QWidget* now);
    static UINT MouseFlags(Qt::KeyboardModifiers modifiers);
    // Runs `handle` with the mouse flags of `modifiers`, which stand for the keys held meanwhile.
    template <class Handle> void WithModifiers(Qt::KeyboardModifiers modifiers, Handle handle);

    CTreeExtendedCtrl& m_ctrl;
    CaptionEdit* m_edit;
    QLabel* m_dragLabel;
    std::unique_ptr<ICaptionInkEditor> m_ink;
    std::unique_ptr<QMenu> m_columnsMenu;
    std::vector<QPointer<QMenu>> m_adoptedMenus; // the frame's

    QMetaObject::Connection m_focusChanged;
    // The modifiers of the input event being handled: what "the key is down now" means while the
    // control handles it. Null between events.
    const Qt::KeyboardModifiers* m_eventModifiers = nullptr;
};
