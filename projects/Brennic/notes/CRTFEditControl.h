// The rich-text editor of a topic's notes: a main tool bar and a formatting bar (font list, size list,
// three colour buttons) above the rich-text control, and a grey cover over the text while no topic
// is shown. The notes pane owns one for its lifetime, loads the shown topic's notes into it and
// reads them back; the editor reports edits to its host, the topic-properties dispatcher.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/notes/CInkDropTarget.h"
#include "Brennic/notes/IDropFileHandler.h"
#include "platform/richtext/EditorCommand.h"
#include "platform/ui/CommandTarget.h"

#include <QWidget>

#include <memory>

class INotesEditorDialogs;
class INotesEditorHost;
class INotesSpeller;
class QComboBox;
class QMenu;
class QToolBar;

namespace bn::richtext {
class RichTextControl;
}
namespace bn::ui {
class ColorButton;
}

class CRTFEditControl : public QWidget, public bn::ui::CommandTarget, public IDropFileHandler {
    Q_OBJECT
public:
    // Command ids of the editor's bars and menus.
    enum : unsigned {
        ID_OPEN_RTF = 290, ID_SAVE_RTF = 291, ID_INSERT_PICTURE = 292, ID_RULER = 380,
        ID_CUT = 32844, ID_COPY, ID_PASTE, ID_UNDO, ID_REDO, ID_FIND, ID_DATE_TIME, ID_PAGE_NUMBER,
        ID_PAGE_COUNT, ID_MARKERS, ID_HELP, ID_TABLE, ID_FONT, ID_SIZE, ID_BOLD, ID_ITALIC, ID_UNDERLINE,
        ID_LEFT, ID_CENTER, ID_RIGHT, ID_JUSTIFY, ID_NUMBERING, ID_BULLETS, ID_INDENT_MORE, ID_INDENT_LESS,
        ID_INSERT_TABLE = 32869, ID_INSERT_ROW = 32870, ID_INSERT_COLUMN = 32871, ID_DELETE_CELLS = 32873,
        ID_HYPERLINK = 32940, ID_PRINT_OPTIONS = 32941, ID_PRINT_PREVIEW = 32942, ID_TEXT_BACK = 32943,
        ID_TEXT_COLOUR = 32944, ID_NOTES_BACK = 32946, ID_CELL_FILL = 32985, ID_CELL_LINES = 32986,
    };
    // The height of the two bars: the text area starts below it.
    static constexpr int BarsHeight = 49;

    explicit CRTFEditControl(QWidget* parent = nullptr);
    ~CRTFEditControl() override;

    // Services (not owned). Without a host edits are not reported; without a speller the program's
    // spelling engine checks; without dialogs the standard ones open.
    void SetHost(INotesEditorHost* host) { m_host = host; }
    void SetSpeller(INotesSpeller* speller) { m_speller = speller; }
    void SetDialogs(INotesEditorDialogs* dialogs);

    // The notes: empty text loads as empty RTF. GetRtfText gives the text last set, unchanged, while
    // the user has not edited it, and an empty text for notes with no text, picture or table.
    void SetRtfText(const QString& text);
    // The same text one byte a character (none above U+00FF), not widened on its way to the editor.
    void SetRtfLatin1(const QByteArray& latin1);
    QString GetRtfText() const;
    bool IsEdited() const;
    QString GetPlainText() const;
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return m_backColour; }
    void SetReadOnly(bool readOnly);
    bool InsertPicture(const QString& path);
    // A file dropped on the editor, whatever its type, goes in as a picture.
    void OnDropFile(const std::filesystem::path& path) override;
    void HideCover();
    void ShowCover();
    bool IsCovered() const;

    // Checks the spelling of the notes word by word; true when the user stopped the check.
    bool SpellCheck();
    // Selects the first line that contains `text` (the topic find's match rule); false when none does.
    bool FindText(const QString& text, bool matchCase, bool wholeWord);

    // The format bar shows the font, size and colours at the caret.
    void UpdateFormatBar();

    // Command route: the editor's commands and their states.
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    bn::richtext::RichTextControl* Control() const { return m_control; }
    QToolBar* MainBar() const { return m_mainBar; }
    QToolBar* FormatBar() const { return m_formatBar; }
    QComboBox* FontList() const { return m_fontList; }
    QComboBox* SizeList() const { return m_sizeList; }
    bn::ui::ColorButton* ColourButton(unsigned id) const;
    // The popup menus, built as they are shown.
    QMenu* CreateContextMenu();
    QMenu* CreateTableMenu();

    // Events of the control.
    void OnChange();
    void OnClick();
    void OnDblClick();
    void OnKeyUp();
    void OnLink(const QString& text, const QString& target);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What follows loading a text; `loaded` is given back while the user does not edit it.
    void AfterLoad(const QString& loaded);
    void CreateBars();
    void FillLists();
    void UpdateCommandStates();
    void ApplyFontLists();
    void OnColourChosen(unsigned id, const QColor& colour);
    void OnHyperlink();
    void ReportChange();
    INotesEditorDialogs& Dialogs() const;

    INotesEditorHost* m_host = nullptr;
    INotesSpeller* m_speller = nullptr;
    std::unique_ptr<INotesSpeller> m_engineSpeller;  // the program's engine, made on first use
    INotesEditorDialogs* m_dialogs = nullptr;
    COLORREF m_backColour = 0xFFFFFF;
    QString m_loadedText;
    bool m_updatingBar = false;
    bool m_defaultFontDue = true; // an empty note has yet to take the default notes font
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_formatBar = nullptr;
    QComboBox* m_fontList = nullptr;
    QComboBox* m_sizeList = nullptr;
    bn::ui::ColorButton* m_textBack = nullptr;
    bn::ui::ColorButton* m_textColour = nullptr;
    bn::ui::ColorButton* m_notesBack = nullptr;
    CInkDropTarget m_dropTarget{*this};
    QWidget* m_textArea = nullptr;
    QWidget* m_cover = nullptr;
    bn::richtext::RichTextControl* m_control = nullptr;
};
