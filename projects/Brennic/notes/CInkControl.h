// The window in which the user writes ink and, in a note, draws vector objects. Two owners use it:
// the topic tree as the in-place editor of a handwritten caption (caption mode) and the notes pane
// for a note's ink and drawing on ruled paper that scrolls (notes mode). The ink is the topic's
// TabletData (caption) or the note's TabletDataNotes, as base64 of serialized ink; the topic is
// always the tree's current topic, asked of the host at each operation.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/notes/IDrawHost.h"
#include "Brennic/notes/IDropFileHandler.h"
#include "Brennic/notes/IDropInterface.h"
#include "platform/ui/CommandTarget.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CDrawDoc;
class CDrawEditor;
class CInkDropTarget;
class CTask;
class CTaskNote;
class IInkControlHost;
class QAction;
class QComboBox;
class QScrollBar;
class QToolBar;

namespace bn::ink
{
class Overlay;
class Recognizer;
} // namespace bn::ink
namespace bn::ui
{
class ColorButton;
}

class CInkControl : public QWidget,
                    public IDropInterface,
                    public IDropFileHandler,
                    public IDrawHost,
                    public bn::ui::CommandTarget
{
  public:
    // The owner's side: the tree for a caption, the notes pane for a note.
    class InkEvents
    {
      public:
        // The caption's ink changed, or the caption editor was closed with its close command.
        virtual void OnInkChanged() = 0;
        // The user accepted a recognition result; GetRecognizedText holds it.
        virtual void OnTextRecognized() = 0;

      protected:
        ~InkEvents() = default;
    };

    // Command ids of the tool bars, the context menu and the pen-width box.
    enum Command : unsigned {
        CmdCaptionToolBar = 249,
        CmdDraw = 250,
        CmdErase = 251,
        CmdLasso = 252,
        CmdClose = 261,
        CmdPenWidth = 229,
        CmdRecognize = 268,
        CmdArrow = 339,
        CmdText = 340,
        CmdSaveImage = 344,
        CmdPoly = 357,
        CmdOle = 358,
        CmdRoundRect = 362,
        CmdRect = 363,
        CmdLine = 364,
        CmdEllipse = 365,
        CmdMoveToFront = 366,
        CmdMoveToBack = 367,
        CmdMoveFront = 368,
        CmdMoveBack = 369,
        CmdNotesFillColor = 374,
        CmdNotesTextColor = 375,
        CmdCaptionFillColor = 376,
        CmdCaptionTextColor = 377,
        CmdPrintImage = 381,
        CmdNotesToolBar = 7000,
        CmdCut = 32980,
        CmdCopy = 32981,
        CmdPaste = 32984,
        CmdEraseSelection = 57632,
    };

    static constexpr int ToolBarHeight = 25;
    static constexpr int DrawingHeight = 1550; // of the ruled paper, in pixels
    static constexpr int ScrollLine = 5;

    // Makes the recogniser when it is first needed; null when none can be made.
    using RecognizerFactory = std::function<std::unique_ptr<bn::ink::Recognizer>()>;

    // Without a host there is no current topic. In notes mode the control shows and edits the
    // drawing of the topic's note (CurrentDrawDoc) through a CDrawEditor.
    explicit CInkControl(IInkControlHost* host = nullptr, QWidget* parent = nullptr);
    ~CInkControl() override;

    // Notes mode must be chosen before Create, which builds the tool bar of the mode. Create starts
    // the ink platform for the program (StartInkPlatform) unless `startsPlatform` is false: a control
    // made late for one that started it already.
    void SetNotesMode();
    bool IsNotesMode() const { return m_bNotesMode; }
    void Create(bool startsPlatform = true);
    // The settings learn that ink is available, with the captions' ink colour at its start value.
    static void StartInkPlatform();
    void SetInkEvents(InkEvents* events) { m_pEvents = events; }
    void SetRecognizerFactory(RecognizerFactory factory);

    // The ink as TabletData text: base64 of serialized ink without the "base64:" prefix, empty
    // for no strokes. Text that could not be read is given back unchanged until the user changes
    // the ink.
    std::u16string GetTabletData() const;
    // Replaces the ink by the ink of the text; empty text and empty ink both mean no strokes. Text
    // that is no readable ink leaves the control empty and is kept (the user is told once). In notes
    // mode the note's drawing becomes the one shown.
    void SetTabletData(std::u16string text);
    // True once the user has changed the ink since SetTabletData: only then does the ink shown
    // replace what its owner stores.
    bool IsInkEdited() const { return m_bInkEdited; }
    // Resets the control for the current topic: ink tool (in notes mode only when another topic is
    // shown), pen width and colour from the topic.
    void PrepareForTask();
    // The current ink (and, with the drawing, the drawing objects of the topic's note) in a new
    // bitmap as large as the ink's box from the origin plus 5 pixels, on the fill colour blended
    // toward white by the opacity.
    std::unique_ptr<IInkBitmap> RenderToBitmap(CTask* task, bool withDrawing, COLORREF fillColor, BYTE opacity);
    COLORREF GetFirstStrokeColor() const;
    // The pen's colour for new strokes and for the strokes already written; the colour of the
    // entry without colour (0xFFFFFFFF) changes nothing.
    void SetPenColor(COLORREF colour);
    void SetReadOnly(bool readOnly);
    // The recogniser's best string for the ink; false when there is no recogniser.
    bool RecognizeInk(std::u16string& text);
    // Recognises the ink and lets the user correct it: IDOK (1) with the text, or IDCANCEL (2).
    int RecognizeText(std::u16string& text);
    std::u16string GetRecognizedText() const { return m_strRecognized; }

    int GetScrollOffset() const { return m_nScrollOffset; }

    // The drawing half of notes mode (null in caption mode): selection, clipboard, stacking order.
    CDrawEditor* DrawEditor() const { return m_pDrawEditor.get(); }

    // IDropInterface
    void DropPicture(int x, int y, const QImage& picture, bool asBackground) override;
    // IDropFileHandler: pictures become picture objects, other files are embedded.
    void OnDropFile(const std::filesystem::path& path) override;

    // IDrawHost
    void SetMouseCapture(bool capture) override;
    void SetDrawCursor(DrawCursor cursor) override;
    void Repaint() override { update(); }
    DrawRect GetDrawingArea() const override;
    void OnDrawingChanged() override;
    bool EditTextBox(TextBoxValues& values) override;
    bool AskYesNo(const std::u16string& question) override { return Ask(QString::fromStdU16String(question)); }
    void ShowMessage(const std::u16string& message) override { Tell(QString::fromStdU16String(message)); }

    // bn::ui::CommandTarget
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    bn::ink::Overlay& Overlay() const { return *m_pOverlay; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QComboBox* PenWidthBox() const { return m_pPenWidth; }
    bn::ui::ColorButton* FillButton() const { return m_pFillButton; }
    bn::ui::ColorButton* TextButton() const { return m_pTextButton; }
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    // Applies a colour as the colour buttons do (null: the entry without colour).
    void ApplyColor(unsigned id, std::optional<COLORREF> colour);
    // The colour buttons and the tool bar's states follow the topic and the selection.
    void UpdateColorButtons();
    void UpdateToolBar();

  protected:
    // Dialogs, overridable so that tests can answer them.
    virtual int RunRecoResultDialog(std::u16string& text);
    virtual QString AskPicturePath();
    virtual QString AskObjectFile();
    virtual std::optional<COLORREF> AskCustomColor(COLORREF initial);
    // Message boxes with the program's caption.
    virtual void Tell(const QString& text);
    virtual bool Ask(const QString& question);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    CTask* CurrentTask() const;
    CTaskNote* CurrentNote() const;
    CDrawDoc* Drawing() const;
    int ClientWidth() const;
    QPoint DocumentPoint(QPoint window) const;
    QPoint LimitToClient(QPoint window) const;
    void SetUpScrollBar();
    void OnScroll(int position);
    void OnUserInkChange();
    void OnPenWidthChosen(int index);
    void BuildToolBar();
    // The program-wide tool is one of the ink modes.
    static bool IsInkMode();
    void Erase(bool fromKeyboard);
    void SavePicture();
    void InsertObject();
    void CloseCaptionEditor();
    void RunRecognizeCommand();
    bn::ink::Recognizer* Recognizer();

    IInkControlHost* m_pHost;
    InkEvents* m_pEvents = nullptr;
    bn::ink::Overlay* m_pOverlay;
    std::unique_ptr<CDrawEditor> m_pDrawEditor;
    std::unique_ptr<CInkDropTarget> m_pDropTarget;
    RecognizerFactory m_recognizerFactory;
    std::unique_ptr<bn::ink::Recognizer> m_pRecognizer;
    bool m_bRecognizerTried = false;
    bool m_bNotesMode = false;
    bool m_bCreated = false;
    bool m_bReadOnly = false;
    QToolBar* m_pToolBar = nullptr;
    std::map<unsigned, QAction*> m_actions;
    QComboBox* m_pPenWidth = nullptr;
    bn::ui::ColorButton* m_pFillButton = nullptr;
    bn::ui::ColorButton* m_pTextButton = nullptr;
    QScrollBar* m_pScrollBar = nullptr;
    int m_nScrollOffset = 0;
    // The topic whose note the control was last made ready for: showing it again (after an edit of
    // its own, an undo) keeps the tool the user holds.
    LONG m_nPreparedTaskID = 0;
    std::u16string m_strRecognized;
    // Ink text that could not be read, kept until the user changes the ink.
    std::optional<std::u16string> m_undecodedTabletData;
    bool m_bToldUndecodable = false;
    bool m_bInkEdited = false;
};
