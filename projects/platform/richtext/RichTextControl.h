// The rich-text control: a text edit that holds RTF or plain text and offers what the notes editor
// and the print preview call: text in either form, lines (paragraphs), caret and selection,
// formats at the caret, editor commands with their enabled and checked states, links, pictures,
// tables, and building a document for printing. Lines and columns count from 0.
#pragma once
#include "platform/richtext/EditorCommand.h"
#include "platform/richtext/MarkedTextEdit.h"

#include <QPageLayout>
#include <QTextFormat>

#include <cstdint>
#include <functional>

class QTextTable;

namespace bn::richtext {

class RichTextDialogs;
class Ruler;

struct CaretFormat {
    QString face;
    double size = 0;  // points
    bool bold = false, italic = false, underline = false;
    QColor text;
    QColor back;
};

struct LinkAtCaret {
    QString text;
    QString target;
};

class RichTextControl : public MarkedTextEdit {
    Q_OBJECT
public:
    explicit RichTextControl(QWidget* parent = nullptr);
    ~RichTextControl() override;

    // The dialogs the commands open (not owned; the standard dialogs when null).
    void setDialogs(RichTextDialogs* dialogs) { m_dialogs = dialogs; }
    RichTextDialogs& dialogs() const;

    // Text. RTF when it begins with "{\rtf", plain text otherwise. Loading reports no change. False
    // when the RTF was refused (the control is then empty). A text longer than MaxShownCharacters
    // shows its beginning, read-only (isCut).
    bool setRichText(const QString& text);
    // The same text one byte a character (none above U+00FF): RTF is read from these bytes as they
    // stand, not widened to a string first.
    bool setLatin1Text(const QByteArray& latin1);
    bool isCut() const { return m_cut; }
    // The RTF last loaded, when it was read whole (empty otherwise), as the string it is kept as.
    const QString& loadedRtf() const { return m_loadedRtf; }
    // The RTF: the text last loaded, unchanged, while nothing has been edited since (always, when it
    // was cut: then plain text when that was loaded).
    QString rtfText() const;
    QString plainTextContent() const { return toPlainText(); }
    // True when the text holds a character, a picture or a table.
    bool hasContent() const;
    bool isEdited() const { return m_edited; }

    // Lines: the paragraphs, table cells included, in document order.
    int lineCount() const;
    QString lineText(int line) const;
    // The caret's line and column.
    std::pair<int, int> caretPosition() const;
    // Selects from (line1, col1) to (line2, col2); positions out of range are clamped.
    void selectRange(int line1, int col1, int line2, int col2);
    void ensureLineVisible(int line);
    void replaceSelection(const QString& text);
    QString selectedText() const { return textCursor().selectedText(); }

    // Formats at the caret, and changes to the selection (or to what is typed next).
    CaretFormat caretFormat() const;
    void setFontFace(const QString& face);
    void setFontSize(double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setTextColour(const QColor& colour);
    void setTextBackground(const QColor& colour);
    void setPageBackground(const QColor& colour);
    QColor pageBackground() const { return m_pageBackground; }

    // Editor commands.
    void runCommand(EditorCommand command);
    bool isCommandEnabled(EditorCommand command) const;
    bool isCommandChecked(EditorCommand command) const;

    // Links: the link at the caret (with `selectIt`, the link's text is selected); a link put in place
    // of the selection.
    LinkAtCaret linkAtCaret(bool selectIt);
    void insertLink(const QString& text, const QString& target);

    // Pictures and tables.
    bool insertPictureFile(const QString& path, QString* error = nullptr);
    void insertImage(const QImage& image);
    void insertTable(int rows, int columns);
    void setCellFill(const QColor& colour);
    void setCellBorders(const QColor& colour);

    // RTF files.
    bool openFile(const QString& path, QString* error = nullptr);
    bool saveFile(const QString& path, QString* error = nullptr);

    // Building a document for printing: text in a format, RTF appended as it stands, the page.
    void appendText(const QString& text, const QTextCharFormat& format);
    void appendRtf(const QString& rtf);
    QPageLayout pageLayout() const { return m_pageLayout; }
    void setPageLayout(const QPageLayout& layout) { m_pageLayout = layout; }
    // The printable area of a page in twips.
    QSize pageSizeTwips() const;

signals:
    // The content changed through an edit (not through loading).
    void contentChanged();
    void clicked();
    void doubleClicked();
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    // Ctrl+click on a link.
    void linkActivated(const QString& text, const QString& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void onContentsChange(int position, int removed, int added);
    void toggleList(int style);
    void numberInTextsFont(const QTextCursor& selection);
    void changeIndent(int delta);
    void insertTableRow();
    // A row put in at `row`, its cells in the font of the cells above.
    void insertRowWithFont(QTextTable& table, int row);
    // The caret to the next cell of its table (or the one before); false outside a table.
    bool moveToCell(bool forward);
    void insertTableColumn();
    void deleteCells();
    void changeSelectedCells(const std::function<void(QTextTableCellFormat&)>& change);
    void findNext();
    int currentPage() const;
    int pages() const;
    QTextCursor cursorAt(int line, int column) const;
    // canPaste, asked of the clipboard once for each of its contents (bn::ui::clipboardGeneration).
    bool canPasteClipboard() const;
    // Loading RTF from its bytes; `text` is the string they came from, if any.
    bool loadRtf(const QByteArray& bytes, const QString* text);
    void startLoading();
    bool endLoading(bool ok);

    RichTextDialogs* m_dialogs = nullptr;
    Ruler* m_ruler = nullptr;
    QString m_loadedRtf;
    bool m_loading = false;
    bool m_edited = false;
    bool m_cut = false;
    QByteArray m_cutRtf;  // the RTF of a cut text, as bytes: half a long one's UTF-16
    bool m_readOnlyAsked = false;  // by the commands; a cut text is read-only whatever they asked
    bool m_markers = false;
    QColor m_pageBackground = Qt::white;
    QPageLayout m_pageLayout;
    QString m_lastFind;
    bool m_linkPress = false;
    mutable std::uint64_t m_pasteGeneration = 0;
    mutable bool m_canPaste = false;
};

} // namespace bn::richtext
