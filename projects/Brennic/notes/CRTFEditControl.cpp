#include "Brennic/notes/CRTFEditControl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CNonActiveWnd.h"
#include "Brennic/notes/EngineNotesSpeller.h"
#include "Brennic/notes/INotesEditorDialogs.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "Brennic/notes/INotesSpeller.h"
#include "common/MatchText.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/RtfText.h"
#include "platform/ui/ColorButton.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

using bn::richtext::EditorCommand;
using bn::richtext::RichTextControl;

namespace {

// Word separators of the spelling check, with the tab, line break and picture characters a note's
// line may hold besides.
bool IsWordSeparator(QChar c)
{
    static const QString separators = QStringLiteral(" :;,.!'?&*^%$#@()\"\\/\n\x15\t\x2028\xFFFC\xA0");
    return separators.contains(c);
}

// The frame around the text: this many pixels while the text has the keyboard, one otherwise.
constexpr int kFocusFrame = 2;

QRect InsideFrame(const QRect& area)
{
    return area.adjusted(kFocusFrame, kFocusFrame, -kFocusFrame, -kFocusFrame);
}

} // namespace

CRTFEditControl::CRTFEditControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRTFEditControl"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_textArea = new QWidget(this);
    m_control = new RichTextControl(m_textArea);
    m_control->setFrameShape(QFrame::NoFrame);
    m_control->viewport()->installEventFilter(this);
    m_control->installEventFilter(this); // its focus shows in the frame around it
    m_control->viewport()->setAcceptDrops(true);
    m_cover = new CNonActiveWnd(m_textArea);
    m_cover->hide();
    m_textArea->installEventFilter(this);
    m_dropTarget.Register(this);
    CreateBars();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainBar);
    layout->addWidget(m_formatBar);
    layout->addSpacing(1);
    layout->addWidget(m_textArea, 1);
    FillLists();

    connect(m_control, &RichTextControl::contentChanged, this, &CRTFEditControl::OnChange);
    connect(m_control, &RichTextControl::clicked, this, &CRTFEditControl::OnClick);
    connect(m_control, &RichTextControl::doubleClicked, this, &CRTFEditControl::OnDblClick);
    connect(m_control, &RichTextControl::keyReleased, this, &CRTFEditControl::OnKeyUp);
    connect(m_control, &RichTextControl::linkActivated, this, &CRTFEditControl::OnLink);
    connect(m_control, &QTextEdit::cursorPositionChanged, this, &CRTFEditControl::UpdateCommandStates);
    connect(m_control, &QTextEdit::selectionChanged, this, &CRTFEditControl::UpdateCommandStates);
    m_control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_control, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreateContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_control->viewport()->mapToGlobal(at));
    });

    UpdateFormatBar();
    SetBackColor(0xFFFFFF);
    SetRtfText(QString());
}

CRTFEditControl::~CRTFEditControl() = default;

void CRTFEditControl::SetDialogs(INotesEditorDialogs* dialogs)
{
    m_dialogs = dialogs;
}

INotesEditorDialogs& CRTFEditControl::Dialogs() const
{
    return m_dialogs ? *m_dialogs : StandardNotesEditorDialogs();
}

bn::ui::ColorButton* CRTFEditControl::ColourButton(unsigned id) const
{
    return id == ID_TEXT_BACK ? m_textBack : id == ID_TEXT_COLOUR ? m_textColour : id == ID_NOTES_BACK ? m_notesBack : nullptr;
}

void CRTFEditControl::ReportChange()
{
    if (m_host) m_host->ChangeNotes();
}

void CRTFEditControl::SetRtfText(const QString& text)
{
    m_defaultFontDue = true;
    m_control->setRichText(text.isEmpty() ? QStringLiteral("{\\rtf\\ansi}") : text);
    // A text too long to show whole is the control's to give back, more compactly than this copy.
    AfterLoad(m_control->isCut() ? QString() : text);
}

void CRTFEditControl::SetRtfLatin1(const QByteArray& latin1)
{
    if (latin1.isEmpty()) return SetRtfText(QString());
    m_defaultFontDue = true;
    m_control->setLatin1Text(latin1);
    // The control's string of a text read whole is shared; a refused one is widened here.
    const QString& loaded = m_control->loadedRtf();
    AfterLoad(m_control->isCut() ? QString() : !loaded.isEmpty() ? loaded : bn::richtext::rtfString(latin1));
}

void CRTFEditControl::AfterLoad(const QString& loaded)
{
    m_loadedText = loaded;
    m_control->runCommand(EditorCommand::AfterLoad);
    UpdateFormatBar();
}

QString CRTFEditControl::GetRtfText() const
{
    // Notes nobody edited go back as they came, byte for byte (also those this editor could not
    // read); edited notes without text, pictures or tables are empty.
    if (m_control->isCut()) return m_control->rtfText();
    if (!m_control->isEdited()) return m_loadedText;
    if (!m_control->hasContent()) return QString();
    return m_control->rtfText();
}

bool CRTFEditControl::IsEdited() const
{
    return m_control->isEdited() && !m_control->isCut();
}

QString CRTFEditControl::GetPlainText() const
{
    return m_control->hasContent() ? m_control->toPlainText() : QString();
}

void CRTFEditControl::SetBackColor(COLORREF colour)
{
    m_backColour = colour & 0xFFFFFF;
    m_notesBack->setColor(m_backColour);
    m_control->setPageBackground(bn::ui::toQColor(m_backColour));
}

void CRTFEditControl::SetReadOnly(bool readOnly)
{
    m_control->runCommand(readOnly ? EditorCommand::ReadOnly : EditorCommand::Editable);
    UpdateCommandStates();
}

bool CRTFEditControl::InsertPicture(const QString& path)
{
    if (m_control->isReadOnly()) return false;
    QString error;
    if (!m_control->insertPictureFile(path, &error)) {
        Dialogs().ShowMessage(this, error);
        return false;
    }
    return true;
}

void CRTFEditControl::OnDropFile(const std::filesystem::path& path)
{
    InsertPicture(QString::fromStdString(path.string()));
}

void CRTFEditControl::HideCover()
{
    m_cover->hide();
}

void CRTFEditControl::ShowCover()
{
    SetBackColor(0xFFFFFF);
    m_cover->setGeometry(m_textArea->rect());
    m_cover->raise();
    m_cover->show();
}

bool CRTFEditControl::IsCovered() const
{
    return !m_cover->isHidden();
}

void CRTFEditControl::UpdateFormatBar()
{
    if (m_updatingBar) return;
    m_updatingBar = true;
    const auto [line, column] = m_control->caretPosition();
    bn::richtext::CaretFormat f = m_control->caretFormat();
    const bool empty = !m_control->hasContent();
    if (!empty) m_defaultFontDue = true;
    if (line == 0 && column == 0 && empty && m_defaultFontDue && g_pParams) {
        // An empty note at its start types in the default notes font of the settings: once, when it
        // is shown or has become empty, so that a format the user then switches on (Ctrl+B as the
        // first key) is what the first character takes.
        m_defaultFontDue = false;
        const FontLevel& level = g_pParams->FontLevels[CParams::LevelNoteALL];
        f.face = QString::fromStdU16String(level.FontName);
        f.size = std::abs(level.FontSize);
        f.back = bn::ui::toQColor(level.FontBackground);
        f.text = bn::ui::toQColor(level.FontForeground);
        f.bold = level.FontBold != 0;
        f.italic = level.FontItalic != 0;
        f.underline = false;
        // Only the caret's format changes: an empty note has no text a selection could reformat.
        m_control->setFontFace(f.face);
        m_control->setFontSize(f.size);
        m_control->setTextBackground(f.back);
        m_control->setTextColour(f.text);
        m_control->setBold(f.bold);
        m_control->setItalic(f.italic);
        m_control->setUnderline(false);
    }
    int face = m_fontList->findText(f.face, Qt::MatchExactly);
    if (face < 0 && !f.face.isEmpty()) {
        // A face the screen knows only by a substitute (Arial, Tahoma) joins the list where it sorts,
        // so notes keep showing the face they ask for.
        face = 0;
        while (face < m_fontList->count() && m_fontList->itemText(face).compare(f.face, Qt::CaseInsensitive) < 0) ++face;
        m_fontList->insertItem(face, f.face);
    }
    m_fontList->setCurrentIndex(face);
    const double size = f.size;
    m_sizeList->setCurrentIndex(size == std::floor(size) ? m_sizeList->findText(QString::number(int(size))) : -1);
    m_textBack->setColor(bn::ui::toColorref(f.back));
    m_textColour->setColor(bn::ui::toColorref(f.text));
    m_updatingBar = false;
    UpdateCommandStates();
}

void CRTFEditControl::ApplyFontLists()
{
    const QString face = m_fontList->currentText();
    const QString sizeText = m_sizeList->currentText();
    const int size = sizeText.isEmpty() ? 8 : sizeText.toInt();
    if (!face.isEmpty()) m_control->setFontFace(face);
    m_control->setFontSize(size > 0 ? size : 8);
    m_control->setFocus();
}

void CRTFEditControl::OnColourChosen(unsigned id, const QColor& colour)
{
    switch (id) {
    case ID_TEXT_BACK:
        m_control->setTextBackground(colour);
        m_textBack->setColor(bn::ui::toColorref(colour));
        break;
    case ID_TEXT_COLOUR:
        m_control->setTextColour(colour);
        m_textColour->setColor(bn::ui::toColorref(colour));
        break;
    case ID_NOTES_BACK: {
        const COLORREF ref = bn::ui::toColorref(colour);
        const bool changed = ref != m_backColour;
        SetBackColor(ref);
        if (changed) ReportChange();
        break;
    }
    case ID_CELL_FILL: m_control->setCellFill(colour); break;
    case ID_CELL_LINES: m_control->setCellBorders(colour); break;
    default: break;
    }
    m_control->setFocus();
}

void CRTFEditControl::OnHyperlink()
{
    const bn::richtext::LinkAtCaret link = m_control->linkAtCaret(true);
    QString name = m_control->selectedText();
    QString target = link.target;
    if (!Dialogs().EditHyperlink(this, name, target)) return;
    if (target.isEmpty()) return;
    m_control->insertLink(name, target);
}

void CRTFEditControl::OnChange()
{
    ReportChange();
    UpdateFormatBar();
}

void CRTFEditControl::OnClick()
{
    UpdateFormatBar();
}

void CRTFEditControl::OnKeyUp()
{
    // A released key is no edit: edits are reported when the content changes (OnChange).
    UpdateFormatBar();
}

void CRTFEditControl::OnDblClick()
{
    m_control->runCommand(EditorCommand::SelectWord);
    const bn::richtext::LinkAtCaret link = m_control->linkAtCaret(false);
    if (!link.target.isEmpty() && !Dialogs().OpenLink(link.target))
        Dialogs().ShowMessage(this, QStringLiteral("Cannot execute this file"));
}

void CRTFEditControl::OnLink(const QString&, const QString& target)
{
    Dialogs().OpenLink(target);
}

bool CRTFEditControl::SpellCheck()
{
    if (!m_speller) {
        if (!m_engineSpeller) m_engineSpeller = std::make_unique<EngineNotesSpeller>(this);
        m_speller = m_engineSpeller.get();
    }
    bool replaced = false;
    for (int line = 0; line < m_control->lineCount(); ++line) {
        QString copy = m_control->lineText(line);
        qsizetype pos = 0;
        while (pos < copy.size()) {
            while (pos < copy.size() && IsWordSeparator(copy[pos])) ++pos;
            const qsizetype column = pos;
            while (pos < copy.size() && !IsWordSeparator(copy[pos])) ++pos;
            if (pos == column) break;
            const QString word = copy.mid(column, pos - column);
            if (m_speller->Check(word)) continue;
            m_control->selectRange(line, int(column), line, int(pos));
            m_control->ensureLineVisible(line);
            const SpellAnswer answer = m_speller->Ask(word);
            if (answer.flags & 0x30) {
                ReportChange();
                if (m_host) m_host->SaveTask();
                return true;
            }
            if (answer.flags & 0x82) {
                m_control->replaceSelection(answer.replacement);
                // The rest of the line moves by the difference in length.
                copy.replace(column, word.size(), answer.replacement);
                pos = column + answer.replacement.size();
                replaced = true;
            } else if (answer.flags & 0x40) {
                m_speller->Learn(word);
            }
        }
    }
    if (replaced) {
        ReportChange();
        if (m_host) m_host->SaveTask();
    }
    return false;
}

bool CRTFEditControl::FindText(const QString& text, bool matchCase, bool wholeWord)
{
    if (text.isEmpty()) return false;
    const std::u16string pattern = text.toStdU16String();
    for (int line = 0; line < m_control->lineCount(); ++line) {
        const std::u16string lineText = m_control->lineText(line).toStdU16String();
        if (lineText.empty() || !MatchText(lineText, pattern, matchCase, wholeWord)) continue;
        const int column = int(FindMatch(lineText, pattern, matchCase));
        m_control->selectRange(line, column, line, column + int(text.size()));
        m_control->ensureLineVisible(line);
        return true;
    }
    return false;
}

void CRTFEditControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_control->setGeometry(InsideFrame(m_textArea->rect()));
    m_cover->setGeometry(m_textArea->rect());
}

void CRTFEditControl::focusInEvent(QFocusEvent*)
{
    m_control->setFocus();
}

bool CRTFEditControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textArea && event->type() == QEvent::Resize) {
        m_control->setGeometry(InsideFrame(m_textArea->rect()));
        m_cover->setGeometry(m_textArea->rect());
        return false;
    }
    if (watched == m_textArea && event->type() == QEvent::Paint) {
        // A thin frame around the text, in the highlight colour and twice as thick while the text
        // has the keyboard: the note shows where typing goes.
        QPainter painter(m_textArea);
        const bool focused = m_control->hasFocus();
        const QRect area = m_textArea->rect();
        painter.fillRect(area, m_control->palette().color(QPalette::Base));
        painter.setPen(Qt::NoPen);
        painter.setBrush(focused ? m_textArea->palette().color(QPalette::Highlight)
                                 : m_textArea->palette().color(QPalette::Mid));
        const int width = focused ? kFocusFrame : 1;
        painter.drawRect(area.left(), area.top(), area.width(), width);
        painter.drawRect(area.left(), area.bottom() - width + 1, area.width(), width);
        painter.drawRect(area.left(), area.top(), width, area.height());
        painter.drawRect(area.right() - width + 1, area.top(), width, area.height());
        return true;
    }
    if (watched == m_control && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_textArea->update();
        return false;
    }
    if (watched != m_control->viewport()) return false;
    // A file dragged onto the text goes to the drop target; text dragged within the note stays
    // the control's own.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (CInkDropTarget::DragEffect(drop->mimeData()) != Qt::CopyAction) return false;
        if (event->type() == QEvent::Drop && !m_dropTarget.Drop(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    return false;
}
