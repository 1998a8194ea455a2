// The notes pane: the rich-text notes editor and, in tablet mode, the note's ink control with a
// narrow tab strip at the left that switches between them (tab 0 ink, tab 1 text; the pane starts
// on the text). The dispatcher fills it and reads it back; the pane lays out, switches and
// forwards. The ink tab follows the program's tablet mode each time a topic is shown.
#pragma once
#include "Brennic/notes/CInkControl.h"
#include "Brennic/panes/CSimpleTabControl.h"
#include "Brennic/panes/ITopicNotesPane.h"

#include <QWidget>

class CRTFEditControl;
class IInkControlHost;
class INotesEditorHost;
class LanguageTranslator;

class CTopicNotes : public QWidget,
                    public ITopicNotesPane,
                    public CSimpleTabControl::TabEvents,
                    public CInkControl::InkEvents
{
  public:
    static constexpr int StripWidth = 24;
    static constexpr int ContentLeft = 25; // the current tab's control starts here
    static constexpr int ErasedStrip = 27; // the band at the left painted in the face colour

    // What the pane is made with. The editor reports to `editorHost` (the dispatcher); the ink
    // control (tablet mode only) asks `inkHost` for the current topic.
    struct Services {
        INotesEditorHost* editorHost = nullptr;
        const LanguageTranslator* translator = nullptr;
        bool tabletMode = false;
        IInkControlHost* inkHost = nullptr;
        // The setting the ink tab follows (not owned); null: `tabletMode` for good.
        const LONG* tabletModeSetting = nullptr;
    };

    explicit CTopicNotes(const Services& services, QWidget* parent = nullptr);
    ~CTopicNotes() override;

    CRTFEditControl* Editor() const { return m_pEditor; }
    CInkControl* InkControl() const { return m_pInkControl; }
    // Null until tablet mode first comes on.
    CSimpleTabControl* TabStrip() const { return m_pTabs; }
    // Shows the tab strip and the ink tab (made the first time), or only the editor.
    void SetTabletMode(bool on);
    bool IsTabletMode() const { return m_bTabletMode; }

    // ITopicNotesPane
    void SetRtfText(const QString& text) override;
    void SetRtfLatin1(const QByteArray& latin1) override;
    QString GetRtfText() override;
    bool IsTextEdited() override;
    QString GetPlainText() override;
    void SetBackColor(COLORREF colour) override;
    COLORREF GetBackColor() override;
    void SetInkData(const std::u16string& text) override;
    bool GetEditedTabletData(std::u16string* data) override;
    void SetReadOnly(bool readOnly) override;
    bool IsInkTabSelected() override;
    void SelectTextTab() override;
    void SelectInkTab() override;
    void UncoverContent() override;
    void CoverContent() override;
    void SetPaneEnabled(bool enabled) override;
    bool FindText(const QString& text, bool matchCase, bool wholeWord) override;
    bool SpellCheckNotes() override;
    bool InsertPicture(const QString& path) override;
    QWidget* GetRtfEditorWindow() override;
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask* task) override;

    // CSimpleTabControl::TabEvents
    void OnTabChanged() override;
    // CInkControl::InkEvents: the ink control reports ink edits to the dispatcher itself; an
    // accepted recognition goes into the notes at the caret.
    void OnInkChanged() override {}
    void OnTextRecognized() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void LayOut();
    void CreateInkTab();

    Services m_services;
    bool m_bTabletMode = false;
    INotesEditorHost* m_pEditorHost;
    CRTFEditControl* m_pEditor = nullptr;
    CSimpleTabControl* m_pTabs = nullptr;
    CInkControl* m_pInkControl = nullptr;
};
