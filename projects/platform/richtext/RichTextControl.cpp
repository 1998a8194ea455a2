/*
 * Makes the marked text edit into a rich-text editor. It loads RTF or plain text; a very long text
 * is cut to a read-only prefix while the whole original is kept. RTF is written back from the
 * document only after edits. Commands go through runCommand, which first asks isCommandEnabled,
 * and work with cursors inside edit blocks, so each one is a single undo step. The list, table,
 * link and picture helpers give new items and cells the font of the text around them. Copied data
 * carries an RTF copy, and pasting tries RTF first.
 */
#include "platform/richtext/RichTextControl.h"

#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/InsideTextDocument.h"
#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/RichTextDialogs.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/Ruler.h"
#include "platform/ui/ClipboardGeneration.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

namespace bn::richtext {

namespace {

// The list of the items of `format`'s level next to `block` (before it, else after it), past deeper
// items and up to a shallower one or the end of the list: one of the same numbering and style.
QTextList* listAtLevel(const QTextBlock& block, const QTextListFormat& format)
{
    // Walks one way from the block. An item of another list identity, a shallower item or a
    // non-list block ends the search; deeper items are passed over. The first item at the same
    // indent is returned only when its style matches as well.
    const auto walk = [&](bool back) -> QTextList* {
        for (QTextBlock b = back ? block.previous() : block.next(); b.isValid(); b = back ? b.previous() : b.next()) {
            QTextList* list = b.textList();
            if (!list || listIdentity(list->format()) != listIdentity(format)) return nullptr;
            if (list->format().indent() < format.indent()) return nullptr;
            if (list->format().indent() == format.indent())
                return list->format().style() == format.style() ? list : nullptr;
        }
        return nullptr;
    };
    QTextList* before = walk(true);
    // The list before the block wins, so an item moved in among earlier items of its level numbers
    // on from them.
    return before ? before : walk(false);
}

// The font and colour of `text`, as far as it states them.
QTextCharFormat fontOf(const QTextCharFormat& text)
{
    QTextCharFormat font;
    // Only the font properties set in `text` are copied, so unset ones still fall through to the
    // block or the document.
    font.setFont(text.font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    // The colour is copied only when it is stated; otherwise the result sets no foreground.
    if (text.hasProperty(QTextFormat::ForegroundBrush)) font.setForeground(text.foreground());
    return font;
}

// New cells type in `font`: an empty cell's paragraph format is what its first character takes.
void giveFont(QTextTableCell cell, const QTextCharFormat& font)
{
    QTextCursor c = cell.firstCursorPosition();
    c.mergeBlockCharFormat(font);
}

} // namespace

RichTextControl::RichTextControl(QWidget* parent)
    : MarkedTextEdit(parent), m_pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter)
{
    setAcceptRichText(true);
    setMouseTracking(true);
    setPageBackground(Qt::white);
    // contentsChange gives the sizes of each change, which onContentsChange uses to tell real
    // edits from the rest.
    connect(document(), &QTextDocument::contentsChange, this, &RichTextControl::onContentsChange);
    // The ruler stays hidden until the Ruler command and repaints whenever the caret moves.
    m_ruler = new Ruler(this);
    m_ruler->hide();
    connect(this, &QTextEdit::cursorPositionChanged, m_ruler, qOverload<>(&QWidget::update));
}

RichTextControl::~RichTextControl() = default;

RichTextDialogs& RichTextControl::dialogs() const
{
    // Without dialogs of its own, the control uses the standard ones.
    return m_dialogs ? *m_dialogs : standardRichTextDialogs();
}

void RichTextControl::onContentsChange(int, int removed, int added)
{
    // A load fills the document without counting as an edit, and neither does a change that
    // removes and adds nothing.
    if (m_loading || (removed == 0 && added == 0)) return;
    m_edited = true;
    emit contentChanged();
}

bool RichTextControl::setRichText(const QString& text)
{
    // RTF strings go through the byte reader; `text` goes along so that an unedited document can
    // hand back the same string.
    if (isRtf(text)) return loadRtf(rtfBytes(text), &text);
    startLoading();
    // Past MaxShownCharacters, only the prefix and an ellipsis are shown, and rtfText returns the
    // whole string kept in m_loadedRtf.
    if (text.size() > MaxShownCharacters) {
        m_cut = true;
        document()->setPlainText(text.left(MaxShownCharacters) + QChar(0x2026));
        m_loadedRtf = text;
    } else {
        document()->setPlainText(text);
        m_loadedRtf.clear();
    }
    return endLoading(true);
}

bool RichTextControl::setLatin1Text(const QByteArray& latin1)
{
    // Bytes that are not RTF become a string and load as text; RTF bytes are read without that
    // conversion.
    if (!isRtf(QByteArrayView(latin1))) return setRichText(rtfString(latin1));
    return loadRtf(latin1, nullptr);
}

bool RichTextControl::loadRtf(const QByteArray& bytes, const QString* text)
{
    startLoading();
    // readRtfStart reads at most MaxShownCharacters into the document and sets m_cut when it
    // stopped early.
    const bool ok = readRtfStart(bytes, *document(), MaxShownCharacters, m_cut);
    // A cut text is kept as its bytes, half its UTF-16; a whole one as the string it came as.
    m_loadedRtf = !ok || m_cut ? QString() : text ? *text : rtfString(bytes);
    if (m_cut) m_cutRtf = bytes;
    return endLoading(ok);
}

void RichTextControl::startLoading()
{
    // m_loading keeps onContentsChange from counting the load as an edit, and the cut state of an
    // earlier load is cleared.
    m_loading = true;
    m_cut = false;
    m_cutRtf.clear();
}

bool RichTextControl::endLoading(bool ok)
{
    // A cut text stays read-only whatever the user asked, because rtfText returns the kept
    // original and would leave out any edit to the prefix.
    setReadOnly(m_readOnlyAsked || m_cut);
    setToolTip(m_cut ? QStringLiteral("The text is too long to edit here: its first %1 characters are shown, and it "
                                      "is kept whole.")
                           .arg(QLocale().toString(MaxShownCharacters))
                     : QString());
    m_loading = false;
    // A fresh load is neither an edit nor an undo step.
    m_edited = false;
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::Start);
    return ok;
}

QString RichTextControl::rtfText() const
{
    // A cut load returns the kept original: its RTF bytes when it came as RTF, otherwise the whole
    // plain string.
    if (m_cut) return m_cutRtf.isEmpty() ? m_loadedRtf : rtfString(m_cutRtf);
    // An unedited load returns exactly what came in, so a round trip changes nothing; after an
    // edit the document is written anew.
    if (!m_edited && !m_loadedRtf.isEmpty()) return m_loadedRtf;
    return rtfString(writeRtf(*document()));
}

bool RichTextControl::hasContent() const
{
    // A table counts even when its cells are empty; a picture is an object character.
    if (!document()->rootFrame()->childFrames().isEmpty()) return true;
    const QString text = document()->toRawText();
    // Any character other than white space, paragraph separators, U+FDD0 and U+FDD1 counts, so a
    // document of blank lines has no content.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return !c.isSpace() && c != QChar::ParagraphSeparator && c != QChar(0xFDD0) && c != QChar(0xFDD1);
    });
}

int RichTextControl::lineCount() const
{
    // Lines here are paragraphs (blocks), not wrapped screen lines.
    return document()->blockCount();
}

QString RichTextControl::lineText(int line) const
{
    return document()->findBlockByNumber(line).text();
}

std::pair<int, int> RichTextControl::caretPosition() const
{
    const QTextCursor c = textCursor();
    return {c.blockNumber(), c.positionInBlock()};
}

QTextCursor RichTextControl::cursorAt(int line, int column) const
{
    // Both numbers are clamped into the document: the line to an existing block, the column from 0
    // to the block's length minus one. A 5-character line takes columns 0 to 5, where 5 is its
    // end.
    QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, lineCount() - 1));
    QTextCursor c(block);
    c.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
    return c;
}

void RichTextControl::selectRange(int line1, int col1, int line2, int col2)
{
    QTextCursor c = cursorAt(line1, col1);
    // The anchor stays at the first point, so the second point may lie before it and the selection
    // then runs backwards.
    c.setPosition(cursorAt(line2, col2).position(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextControl::ensureLineVisible(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    const QRectF rect = document()->documentLayout()->blockBoundingRect(block);
    QScrollBar* bar = verticalScrollBar();
    // Scrolls only when the block is partly out of view, and then puts its top a third of the way
    // down the viewport.
    if (rect.top() < bar->value() || rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(int(rect.top()) - viewport()->height() / 3);
}

void RichTextControl::replaceSelection(const QString& text)
{
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
}

CaretFormat RichTextControl::caretFormat() const
{
    const QTextCharFormat f = textCursor().charFormat();
    CaretFormat result;
    // A format without its own family or size reports the document's default font.
    result.face = f.fontFamilies().toStringList().value(0);
    if (result.face.isEmpty()) result.face = document()->defaultFont().family();
    result.size = f.fontPointSize() > 0 ? f.fontPointSize() : document()->defaultFont().pointSizeF();
    // DemiBold and heavier count as bold, the same test isCommandChecked uses.
    result.bold = f.fontWeight() >= QFont::DemiBold;
    result.italic = f.fontItalic();
    result.underline = f.fontUnderline();
    // No brush means none was set: the text falls back to the palette's text colour and the
    // background to the page colour.
    result.text = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : palette().color(QPalette::Text);
    result.back = f.background().style() != Qt::NoBrush ? f.background().color() : m_pageBackground;
    return result;
}

void RichTextControl::setFontFace(const QString& face)
{
    QTextCharFormat f;
    f.setFontFamilies({face});
    // mergeCurrentCharFormat changes only the property set here, on the selection, or on the
    // typing format when nothing is selected.
    mergeCurrentCharFormat(f);
}

void RichTextControl::setFontSize(double points)
{
    // Zero and negative sizes are ignored.
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setTextColour(const QColor& colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setTextBackground(const QColor& colour)
{
    QTextCharFormat f;
    f.setBackground(colour);
    mergeCurrentCharFormat(f);
}

void RichTextControl::setPageBackground(const QColor& colour)
{
    m_pageBackground = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    // Text stays black on any page colour.
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

bool RichTextControl::isCommandEnabled(EditorCommand command) const
{
    // A read-only control blocks every command that edits, while commands that only look, move the
    // caret or switch a view stay available.
    const bool editable = !isReadOnly();
    const QTextCursor c = textCursor();
    const bool inTable = c.currentTable() != nullptr;
    switch (command) {
    case EditorCommand::Cut: return editable && c.hasSelection();
    case EditorCommand::Copy: return c.hasSelection();
    case EditorCommand::Paste:
        // canPasteClipboard asks the clipboard again only after it has changed.
        return editable && canPasteClipboard();
    case EditorCommand::Undo: return editable && document()->isUndoAvailable();
    case EditorCommand::Redo: return editable && document()->isRedoAvailable();
    case EditorCommand::InsertRow:
    case EditorCommand::InsertColumn:
    case EditorCommand::DeleteCells:
    case EditorCommand::CellFill:
    case EditorCommand::CellBorders: return editable && inTable;
    case EditorCommand::Find:
    case EditorCommand::Help:
    case EditorCommand::Ruler:
    case EditorCommand::ShowMarkers:
    case EditorCommand::PrintOptions:
    case EditorCommand::PrintPreview:
    case EditorCommand::SaveFile:
    case EditorCommand::Editable:
    case EditorCommand::ReadOnly:
    case EditorCommand::SelectWord: return true;
    // Commands not listed above, the formats among them, need an editable document.
    default: return editable;
    }
}

bool RichTextControl::isCommandChecked(EditorCommand command) const
{
    const QTextCursor c = textCursor();
    // Only the horizontal bits count, and a block with no alignment set counts as left-aligned.
    const Qt::Alignment align = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    const QTextList* list = c.currentList();
    switch (command) {
    case EditorCommand::Bold: return c.charFormat().fontWeight() >= QFont::DemiBold;
    case EditorCommand::Italic: return c.charFormat().fontItalic();
    case EditorCommand::Underline: return c.charFormat().fontUnderline();
    case EditorCommand::AlignLeft: return !(align & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
    case EditorCommand::AlignCenter: return bool(align & Qt::AlignHCenter);
    case EditorCommand::AlignRight: return bool(align & Qt::AlignRight);
    case EditorCommand::Justify: return bool(align & Qt::AlignJustify);
    // Qt's list styles are negative: disc, circle and square are -1 to -3, while decimal and the
    // letter and roman forms are -4 and below, so any style above ListDecimal is a bullet.
    case EditorCommand::Bullets: return list && list->format().style() > QTextListFormat::ListDecimal;
    case EditorCommand::Numbering: return list && list->format().style() <= QTextListFormat::ListDecimal;
    case EditorCommand::Ruler: return !m_ruler->isHidden();
    case EditorCommand::ShowMarkers: return m_markers;
    case EditorCommand::ReadOnly: return isReadOnly();
    default: return false;
    }
}

void RichTextControl::runCommand(EditorCommand command)
{
    // Every command is checked first, so a disabled one does nothing even when it is called
    // directly.
    if (!isCommandEnabled(command)) return;
    QTextCursor c = textCursor();
    switch (command) {
    case EditorCommand::Cut: cut(); break;
    case EditorCommand::Copy: copy(); break;
    case EditorCommand::Paste: paste(); break;
    case EditorCommand::Undo: undo(); break;
    case EditorCommand::Redo: redo(); break;
    // Each toggle flips the state found at the caret.
    case EditorCommand::Bold: setBold(!isCommandChecked(command)); break;
    case EditorCommand::Italic: setItalic(!isCommandChecked(command)); break;
    case EditorCommand::Underline: setUnderline(!isCommandChecked(command)); break;
    case EditorCommand::AlignLeft: setAlignment(Qt::AlignLeft); break;
    case EditorCommand::AlignCenter: setAlignment(Qt::AlignHCenter); break;
    case EditorCommand::AlignRight: setAlignment(Qt::AlignRight); break;
    case EditorCommand::Justify: setAlignment(Qt::AlignJustify); break;
    case EditorCommand::Bullets: toggleList(QTextListFormat::ListDisc); break;
    case EditorCommand::Numbering: toggleList(QTextListFormat::ListDecimal); break;
    case EditorCommand::IncreaseIndent: changeIndent(1); break;
    case EditorCommand::DecreaseIndent: changeIndent(-1); break;
    case EditorCommand::InsertTable:
        // The dialog gives no size when it is cancelled.
        if (auto size = dialogs().tableSize(this)) insertTable(size->first, size->second);
        break;
    case EditorCommand::InsertRow: insertTableRow(); break;
    case EditorCommand::InsertColumn: insertTableColumn(); break;
    case EditorCommand::DeleteCells: deleteCells(); break;
    case EditorCommand::InsertPicture: {
        const QString path = dialogs().openFileName(this, QStringLiteral("picture"));
        QString error;
        if (!path.isEmpty() && !insertPictureFile(path, &error)) dialogs().showMessage(this, error);
        break;
    }
    case EditorCommand::InsertDateTime:
        c.insertText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        break;
    // Both page numbers are worked out for the current page layout, and the number shown counts
    // from 1.
    case EditorCommand::InsertPageNumber: c.insertText(QString::number(currentPage() + 1)); break;
    case EditorCommand::InsertPageCount: c.insertText(QString::number(pages())); break;
    case EditorCommand::ShowMarkers: {
        // Shows tabs, spaces and paragraph ends through the document's text option; turning it off
        // clears every flag of that option.
        m_markers = !m_markers;
        QTextOption option = document()->defaultTextOption();
        option.setFlags(m_markers ? QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators
                                  : QTextOption::Flags());
        document()->setDefaultTextOption(option);
        break;
    }
    case EditorCommand::Ruler:
        // The viewport's top margin makes room for the ruler, which sits inside the frame across
        // the viewport's width.
        m_ruler->setVisible(m_ruler->isHidden());
        setViewportMargins(0, m_ruler->isHidden() ? 0 : m_ruler->sizeHint().height(), 0, 0);
        m_ruler->setGeometry(frameWidth(), frameWidth(), viewport()->width(), m_ruler->sizeHint().height());
        break;
    case EditorCommand::Find: findNext(); break;
    case EditorCommand::Help:
        dialogs().showMessage(this, QStringLiteral("Ctrl+B bold, Ctrl+I italic, Ctrl+U underline\n"
                                                   "Tab next cell, Shift+Tab cell before (in a table)\n"
                                                   "Ctrl+Z undo, Ctrl+Y redo\n"
                                                   "Ctrl+click on a link opens it; a double click does too."));
        break;
    case EditorCommand::PrintOptions: dialogs().pageSetup(this, m_pageLayout); break;
    case EditorCommand::PrintPreview: dialogs().printPreview(this, *document(), m_pageLayout); break;
    // Puts the caret at the start and forgets the undo history, as endLoading does.
    case EditorCommand::AfterLoad:
        c.movePosition(QTextCursor::Start);
        setTextCursor(c);
        document()->clearUndoRedoStacks();
        break;
    case EditorCommand::SelectWord:
        c.select(QTextCursor::WordUnderCursor);
        setTextCursor(c);
        break;
    case EditorCommand::NewLine:
        // Adds an empty paragraph at the end of the document on a copy of the cursor, so the caret
        // stays where it was.
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        break;
    case EditorCommand::OpenFile: {
        const QString path = dialogs().openFileName(this, QStringLiteral("rtf"));
        QString error;
        if (!path.isEmpty() && !openFile(path, &error)) dialogs().showMessage(this, error);
        break;
    }
    case EditorCommand::SaveFile: {
        const QString path = dialogs().saveFileName(this, QStringLiteral("rtf"));
        QString error;
        if (!path.isEmpty() && !saveFile(path, &error)) dialogs().showMessage(this, error);
        break;
    }
    case EditorCommand::Editable:
        m_readOnlyAsked = false;
        // Even an editable control keeps a cut text read-only.
        setReadOnly(m_cut);
        break;
    case EditorCommand::ReadOnly:
        m_readOnlyAsked = true;
        setReadOnly(true);
        break;
    case EditorCommand::CellFill:
    case EditorCommand::CellBorders:
        break;  // these take a colour: setCellFill and setCellBorders
    }
}

void RichTextControl::toggleList(int style)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    QTextList* list = c.currentList();
    // Same kind means both numbered or both bulleted; a list of the other kind only gets the new
    // style.
    const bool same = list && ((style == QTextListFormat::ListDecimal) ==
                               (list->format().style() <= QTextListFormat::ListDecimal));
    if (list && same) {
        // Out of the list: every selected paragraph back to plain text.
        QTextCursor walk(document());
        // Every paragraph from the selection start through the block that holds its end leaves its
        // list and drops to indent 0.
        walk.setPosition(c.selectionStart());
        const int end = c.selectionEnd();
        while (true) {
            if (QTextList* l = walk.block().textList()) l->remove(walk.block());
            QTextBlockFormat bf = walk.blockFormat();
            bf.setIndent(0);
            walk.setBlockFormat(bf);
            // Stops at the last block, or when the next block starts past the selection end; a
            // block starting exactly at the end is still included.
            if (!walk.movePosition(QTextCursor::NextBlock) || walk.position() > end) break;
        }
    } else if (list) {
        QTextListFormat f = list->format();
        f.setStyle(QTextListFormat::Style(style));
        list->setFormat(f);
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::Style(style));
        // New lists start at level 1.
        f.setIndent(1);
        c.createList(f);
        numberInTextsFont(c);
    }
    c.endEditBlock();
}

void RichTextControl::numberInTextsFont(const QTextCursor& selection)
{
    // A paragraph typed before it became a list item has no paragraph font of its own (those made by
    // Return take the typing font), so its number would show in the document's default font: smaller or
    // in another face than the items after it. Such a paragraph takes its first character's font.
    QTextCursor walk(document());
    walk.setPosition(selection.selectionStart());
    const int end = selection.selectionEnd();
    while (true) {
        const QTextBlock block = walk.block();
        const QTextCharFormat own = block.charFormat();
        // Only paragraphs with no font size of their own and at least one fragment take a font;
        // empty paragraphs are left as they are.
        const bool sized = own.hasProperty(QTextFormat::FontPointSize) || own.hasProperty(QTextFormat::FontPixelSize);
        if (!sized && block.begin() != block.end()) walk.mergeBlockCharFormat(fontOf(block.begin().fragment().charFormat()));
        if (!walk.movePosition(QTextCursor::NextBlock) || walk.position() > end) break;
    }
}

void RichTextControl::changeIndent(int delta)
{
    QTextCursor c = textCursor();
    if (QTextList* list = c.currentList()) {
        QTextListFormat f = list->format();
        // Levels run from 1 to 9, and a step past either end does nothing.
        const int level = std::clamp(f.indent() + delta, 1, 9);
        if (level == f.indent()) return;
        const std::optional<ListDefinition> definition = listDefinition(f);
        f.setIndent(level);
        // An item of an RTF list takes the form of its new level.
        if (definition) f.setStyle(QTextListFormat::Style(listStyleOf(definition->levels[size_t(listLevel(f))].form, listLevel(f))));
        const QTextBlock block = c.block();
        // Read first, because taking the block out of the list changes its block format.
        const int ownIndent = c.blockFormat().indent();
        c.beginEditBlock();
        list->remove(block);
        // Qt hands the list's indent to a paragraph it takes out of the list: the paragraph keeps its own.
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(ownIndent);
        c.setBlockFormat(bf);
        // The item joins the items of its new level around it and numbers on from them; with none, a new
        // list of that level for this paragraph, so its neighbours keep theirs.
        if (QTextList* joined = listAtLevel(block, f)) joined->add(block);
        else c.createList(f);
        c.endEditBlock();
        return;
    }
    QTextBlockFormat f = c.blockFormat();
    // Outside a list, the paragraph's own indent steps between 0 and 20.
    f.setIndent(std::clamp(f.indent() + delta, 0, 20));
    c.setBlockFormat(f);
}

void RichTextControl::insertTable(int rows, int columns)
{
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderCollapse(true);
    f.setCellPadding(3);
    f.setCellSpacing(0);
    f.setBorderBrush(QColor(0x80, 0x80, 0x80));
    QList<QTextLength> widths;
    // Each column is fixed at 96 pixels, an inch at 96 dots an inch.
    for (int i = 0; i < columns; ++i) widths << QTextLength(QTextLength::FixedLength, 96);
    f.setColumnWidthConstraints(widths);
    QTextCursor c = textCursor();
    // The cells type in the text's font where the table goes, not in the document's default.
    const QTextCharFormat font = fontOf(c.charFormat());
    c.beginEditBlock();
    // The table gets 1 to 500 rows and 1 to 63 columns, whatever was asked.
    QTextTable* table = c.insertTable(std::clamp(rows, 1, 500), std::clamp(columns, 1, 63), f);
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column) giveFont(table->cellAt(row, column), font);
    c.endEditBlock();
    // The caret goes into the first cell.
    setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void RichTextControl::insertTableRow()
{
    QTextTable* table = textCursor().currentTable();
    if (!table) return;
    // The new row goes below the caret's row.
    insertRowWithFont(*table, table->cellAt(textCursor()).row() + 1);
}

void RichTextControl::insertRowWithFont(QTextTable& table, int row)
{
    // Each new cell takes the font of the cell above it.
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    table.insertRows(row, 1);
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        // Positions covered by a cell from an earlier row get nothing, and row 0 has no cell above
        // to copy from.
        if (cell.row() != row || row == 0) continue;
        giveFont(cell, fontOf(table.cellAt(row - 1, column).firstCursorPosition().charFormat()));
    }
    edit.endEditBlock();
}

bool RichTextControl::moveToCell(bool forward)
{
    QTextTable* table = textCursor().currentTable();
    if (!table) return false;
    const QTextTableCell cell = table->cellAt(textCursor());
    int row = cell.row();
    QTextTableCell next;
    if (forward) {
        // The next cell in reading order that begins in its row; cells merged down from a row above are
        // passed over.
        int column = cell.column() + cell.columnSpan();
        // In a 2x3 table with the caret in (0,2), the column starts at 3, so the search wraps to
        // (1,0).
        while (!next.isValid()) {
            if (column >= table->columns()) {
                ++row;
                column = 0;
            }
            if (row >= table->rows()) break;
            const QTextTableCell candidate = table->cellAt(row, column);
            // Only a cell whose top-left corner is at this position is taken; a covered position
            // jumps to the column just past the covering cell.
            if (candidate.row() == row && candidate.column() == column) next = candidate;
            else column = candidate.column() + candidate.columnSpan();
        }
        if (!next.isValid()) {
            // Past the last cell a new row begins, as in a word processor.
            insertRowWithFont(*table, table->rows());
            next = table->cellAt(table->rows() - 1, 0);
        }
    } else {
        // Going back tries the column to the left, then the last column of the row above, and so
        // on.
        int column = cell.column() - 1;
        while (!next.isValid()) {
            if (column < 0) {
                --row;
                column = table->columns() - 1;
            }
            if (row < 0) return true; // the first cell: the caret stays
            const QTextTableCell candidate = table->cellAt(row, column);
            // A cell that began on an earlier row is passed over to its left; a cell starting in
            // this row is taken at any column it covers.
            if (candidate.row() == row) next = candidate;
            else column = candidate.column() - 1;
        }
    }
    // The caret lands at the end of the cell's text.
    setTextCursor(next.lastCursorPosition());
    // True means the key was handled, even when the caret stayed in the first cell.
    return true;
}

void RichTextControl::insertTableColumn()
{
    QTextTable* table = textCursor().currentTable();
    if (!table) return;
    QTextTableFormat f = table->format();
    QList<QTextLength> widths = f.columnWidthConstraints();
    // The new column goes to the right of the caret's column, so there is always a column to its
    // left to copy a font from.
    const int column = table->cellAt(textCursor()).column() + 1;
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    table->insertColumns(column, 1);
    // Each new cell takes the font of the cell before it.
    for (int row = 0; row < table->rows(); ++row) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() == row && cell.column() == column)
            giveFont(cell, fontOf(table->cellAt(row, column - 1).firstCursorPosition().charFormat()));
    }
    // A table with width constraints gets a 96-pixel one at the new column, or at the end when the
    // list is shorter.
    if (!widths.isEmpty()) {
        widths.insert(std::min<qsizetype>(column, widths.size()), QTextLength(QTextLength::FixedLength, 96));
        f.setColumnWidthConstraints(widths);
        table->setFormat(f);
    }
    edit.endEditBlock();
}

void RichTextControl::deleteCells()
{
    const QTextCursor c = textCursor();
    QTextTable* table = c.currentTable();
    if (!table) return;
    int firstRow, rows, firstColumn, columns;
    // Without a cell selection, the caret's whole row is the target.
    if (c.hasComplexSelection()) {
        c.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    } else {
        const QTextTableCell cell = table->cellAt(c);
        firstRow = cell.row();
        rows = 1;
        firstColumn = 0;
        columns = table->columns();
    }
    // Whole rows go; with whole columns selected the columns go instead.
    if (columns == table->columns()) table->removeRows(firstRow, rows);
    else table->removeColumns(firstColumn, columns);
}

void RichTextControl::changeSelectedCells(const std::function<void(QTextTableCellFormat&)>& change)
{
    const QTextCursor c = textCursor();
    QTextTable* table = c.currentTable();
    if (!table || isReadOnly()) return;
    // Without a cell selection, only the caret's cell changes.
    int firstRow = table->cellAt(c).row(), rows = 1, firstColumn = table->cellAt(c).column(), columns = 1;
    if (c.hasComplexSelection()) c.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    for (int r = firstRow; r < firstRow + rows; ++r) {
        for (int col = firstColumn; col < firstColumn + columns; ++col) {
            QTextTableCell cell = table->cellAt(r, col);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            change(f);
            cell.setFormat(f);
        }
    }
}

void RichTextControl::setCellFill(const QColor& colour)
{
    changeSelectedCells([&](QTextTableCellFormat& f) { f.setBackground(colour); });
}

void RichTextControl::setCellBorders(const QColor& colour)
{
    changeSelectedCells([&](QTextTableCellFormat& f) {
        f.setBorderBrush(colour);
        // A border width of 1 is set so the colour shows.
        f.setBorder(1);
    });
}

LinkAtCaret RichTextControl::linkAtCaret(bool selectIt)
{
    QTextCursor c = textCursor();
    QTextCharFormat f = c.charFormat();
    // At the start of a link the caret reports the format of the character before it, so the next
    // character is tried as well.
    if (!f.isAnchor() && !c.atBlockEnd()) {
        QTextCursor next(c);
        next.movePosition(QTextCursor::NextCharacter);
        f = next.charFormat();
    }
    LinkAtCaret result;
    // Without a link only the text is filled in, from the selection.
    if (!f.isAnchor()) {
        result.text = c.selectedText();
        return result;
    }
    result.target = f.anchorHref();
    // The link's extent: the run of fragments around the caret with the same target.
    const QTextBlock block = c.block();
    int start = -1, end = -1;
    // Fragments with the same target are joined into runs. A run that ends before the caret is
    // dropped and the search goes on, so when a block holds the same link twice, the run at the
    // caret is the one chosen.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        const bool same = fr.charFormat().isAnchor() && fr.charFormat().anchorHref() == result.target;
        if (same && start < 0) start = fr.position();
        if (same) end = fr.position() + fr.length();
        if (!same && start >= 0) {
            if (end >= c.position()) break;
            start = end = -1;
        }
    }
    // start stays -1 when no fragment carries the target; the text is then left unset.
    if (start >= 0) {
        QTextCursor link(document());
        link.setPosition(start);
        link.setPosition(end, QTextCursor::KeepAnchor);
        result.text = link.selectedText();
        if (selectIt) setTextCursor(link);
    }
    return result;
}

void RichTextControl::insertLink(const QString& text, const QString& target)
{
    QTextCursor c = textCursor();
    QTextCharFormat f = c.charFormat();
    f.setAnchor(true);
    f.setAnchorHref(target);
    // A link shows blue and underlined.
    f.setForeground(QColor(0, 0, 0xFF));
    f.setFontUnderline(true);
    c.beginEditBlock();
    c.insertText(text.isEmpty() ? target : text, f);
    // What is typed after the link is plain text again.
    QTextCharFormat plain = f;
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    plain.clearForeground();
    plain.setFontUnderline(false);
    // Setting the format on the collapsed cursor sets the format that typing goes on with.
    c.setCharFormat(plain);
    c.endEditBlock();
    setTextCursor(c);
}

bool RichTextControl::insertPictureFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // At most 64 MiB is read. pictureFormat is given the viewport's width less 20 pixels, never
    // less than 200.
    const QByteArray bytes = file.read(64 * 1024 * 1024);
    const QTextImageFormat f = pictureFormat(*document(), bytes, std::max(200, viewport()->width() - 20));
    // A format without a resource name counts as not a picture.
    if (!f.isValid() || f.name().isEmpty()) {
        if (error) *error = QStringLiteral("%1 is not a picture this editor can show.").arg(path);
        return false;
    }
    textCursor().insertImage(f);
    return true;
}

void RichTextControl::insertImage(const QImage& image)
{
    if (image.isNull()) return;
    QTextImageFormat f;
    // The image is added as a document resource, named by the name that comes back, at its own
    // pixel size.
    f.setName(addPictureResource(*document(), image));
    f.setWidth(image.width());
    f.setHeight(image.height());
    textCursor().insertImage(f);
}

bool RichTextControl::openFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    // The file is read into a separate document first, so one that fails to read leaves the editor
    // untouched.
    QTextDocument loaded;
    QString why;
    if (!readRichText(data, loaded, &why)) {
        if (error) *error = QStringLiteral("%1 cannot be read: %2").arg(path, why);
        return false;
    }
    // Replaced through the cursor, so the open is one edit that can be undone and is reported.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    insertDocument(c, loaded);
    return true;
}

bool RichTextControl::saveFile(const QString& path, QString* error)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place. rtfText writes an unedited or cut load as it came.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtfBytes(rtfText())) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("Cannot save %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void RichTextControl::appendText(const QString& text, const QTextCharFormat& format)
{
    bn::richtext::appendText(*document(), text, format);
}

void RichTextControl::appendRtf(const QString& rtf)
{
    bn::richtext::appendRtf(*document(), rtfBytes(rtf));
}

QSize RichTextControl::pageSizeTwips() const
{
    const QRectF rect = m_pageLayout.paintRect(QPageLayout::Inch);
    // 1440 twips to the inch: a 170 mm wide printable area is about 9638 twips.
    return QSize(int(rect.width() * 1440), int(rect.height() * 1440));
}

int RichTextControl::pages() const
{
    // Counted on a clone, so the editor's own layout and page size stay as they are.
    QTextDocument* copy = document()->clone();
    const QRectF rect = m_pageLayout.paintRect(QPageLayout::Inch);
    // The printable area at 96 pixels an inch, as the print preview lays it out.
    copy->setPageSize(QSizeF(rect.width() * 96, rect.height() * 96));
    const int count = copy->pageCount();
    delete copy;
    return count;
}

int RichTextControl::currentPage() const
{
    const QRectF rect = m_pageLayout.paintRect(QPageLayout::Inch);
    const double pageHeight = rect.height() * 96;
    const QRect caret = cursorRect();
    const double y = caret.top() + verticalScrollBar()->value();
    // The caret's document y divided by the printable page height: at y 2500 with 1040-pixel pages
    // this gives page 2, counting from 0.
    return pageHeight > 0 ? int(y / pageHeight) : 0;
}

void RichTextControl::findNext()
{
    const std::optional<QString> text = dialogs().findText(this, m_lastFind);
    if (!text || text->isEmpty()) return;
    m_lastFind = *text;
    // The search starts from the caret, or after the selection when there is one.
    QTextCursor found = document()->find(*text, textCursor());
    if (found.isNull()) found = document()->find(*text, 0);  // wrap around once
    if (found.isNull()) {
        dialogs().showMessage(this, QStringLiteral("\"%1\" was not found.").arg(*text));
        return;
    }
    setTextCursor(found);
}

void RichTextControl::mousePressEvent(QMouseEvent* event)
{
    const QString href = anchorAt(event->position().toPoint());
    // Ctrl with the left button on a link is held back from QTextEdit, so the press does not move
    // the caret or the selection; the release opens the link.
    m_linkPress = event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && !href.isEmpty();
    if (m_linkPress) return;
    QTextEdit::mousePressEvent(event);
}

void RichTextControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_linkPress) {
        m_linkPress = false;
        const QString href = anchorAt(event->position().toPoint());
        // The link opens only if the release is still over one. The caret moves there first so
        // that linkAtCaret can read the link's text.
        if (!href.isEmpty()) {
            setTextCursor(cursorForPosition(event->position().toPoint()));
            emit linkActivated(linkAtCaret(false).text, href);
        }
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    // clicked follows only a left-button release that was not a link press.
    if (event->button() == Qt::LeftButton) emit clicked();
}

void RichTextControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void RichTextControl::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    // The hand shows only while Ctrl is held over a link, the only time a click opens it.
    viewport()->setCursor(overLink && (event->modifiers() & Qt::ControlModifier) ? Qt::PointingHandCursor
                                                                                  : Qt::IBeamCursor);
}

void RichTextControl::keyPressEvent(QKeyEvent* event)
{
    // The format keys the help names; QTextEdit has none of its own.
    if (event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        const EditorCommand command = event->key() == Qt::Key_B   ? EditorCommand::Bold
                                      : event->key() == Qt::Key_I ? EditorCommand::Italic
                                      : event->key() == Qt::Key_U ? EditorCommand::Underline
                                                                  : EditorCommand::Help;
        if (command != EditorCommand::Help) {
            runCommand(command);
            event->accept();
            return;
        }
    }
    // In a table Tab goes to the next cell and Shift+Tab to the one before, as in a word processor.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool tab = event->key() == Qt::Key_Tab && mods == Qt::NoModifier;
    // Shift+Tab counts whether it arrives as Backtab or as Tab with Shift.
    const bool backTab = (event->key() == Qt::Key_Backtab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) ||
                         (event->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
    // Outside a table moveToCell returns false, and the key goes to QTextEdit as usual.
    if ((tab || backTab) && !isReadOnly() && moveToCell(tab)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextControl::keyReleaseEvent(QKeyEvent* event)
{
    QTextEdit::keyReleaseEvent(event);
    // QTextEdit handles the key before keyReleased is emitted.
    emit keyReleased(event->key(), event->modifiers());
}

void RichTextControl::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A visible ruler follows the viewport's new width.
    if (!m_ruler->isHidden())
        m_ruler->setGeometry(frameWidth(), frameWidth(), viewport()->width(), m_ruler->sizeHint().height());
}

QMimeData* RichTextControl::createMimeDataFromSelection() const
{
    // The selection also goes out as RTF: other programs read it, and pasting it into another note
    // brings its pictures along (the copy carries their bytes, not names of this document's images).
    // QTextEdit's own data lists a fixed set of formats, so its formats are copied into plain data.
    const std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    // Each of QTextEdit's formats is copied into an ordinary QMimeData, to which the RTF is then
    // added.
    for (const QString& format : base->formats()) data->setData(format, base->data(format));
    QTextDocument selection;
    QTextCursor c(&selection);
    // The selection is rebuilt as a separate document with its pictures, so writeRtf writes their
    // bytes.
    c.insertFragment(textCursor().selection());
    copyPictures(*document(), selection);
    data->setData(QStringLiteral("text/rtf"), writeRtf(selection));
    return data;
}

bool RichTextControl::canPasteClipboard() const
{
    // canPaste is asked again only when the clipboard generation has changed since the last check;
    // otherwise the cached answer is returned.
    const std::uint64_t generation = bn::ui::clipboardGeneration();
    if (generation != m_pasteGeneration) {
        m_pasteGeneration = generation;
        m_canPaste = canPaste();
    }
    return m_canPaste;
}

bool RichTextControl::canInsertFromMimeData(const QMimeData* source) const
{
    // Each question below asks the system clipboard for its formats again, a round trip to the
    // display server each: an empty clipboard answers once.
    if (source->formats().isEmpty()) return false;
    // An image is accepted even where QTextEdit's own check would refuse it.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextControl::insertFromMimeData(const QMimeData* source)
{
    // RTF from other programs first, then pictures; HTML and text as QTextEdit takes them.
    for (const char* type : {"text/rtf", "text/richtext", "application/rtf"}) {
        if (source->hasFormat(QLatin1String(type))) {
            QTextDocument part;
            // A type whose data fails to read as RTF gives way to the next type, and then to the
            // paths below.
            if (readRtf(source->data(QLatin1String(type)), part)) {
                QTextCursor c = textCursor();
                insertDocument(c, part);
                return;
            }
        }
    }
    // A bare image is inserted directly; an image that comes with text goes to QTextEdit.
    if (source->hasImage() && !source->hasText()) {
        insertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    QTextCursor c = textCursor();
    // The edit block makes the paste and the removal of outside pictures one undo step.
    c.beginEditBlock();
    QTextEdit::insertFromMimeData(source);
    // Pictures the HTML named by file or address are not taken in.
    if (source->hasHtml()) dropOutsidePictures(*document());
    c.endEditBlock();
}

} // namespace bn::richtext
