#include "Brennic/panes/CPrintPreviewDialog.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/com/ComBstr.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RtfText.h"
#include "platform/win/Handles.h"
#include "typelib/Brennic.h"

#include <QApplication>
#include <QComboBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>

namespace {

QString Translated(const char* key)
{
    const QString k = QString::fromLatin1(key);
    if (!g_pTranslator) return k;
    const std::u16string text = g_pTranslator->TranslateString(k.toStdU16String());
    return text.empty() ? k : QString::fromStdU16String(text);
}

bn::richtext::PreviewTexts Texts()
{
    bn::richtext::PreviewTexts t;
    t.title = Translated("diPrintPreview");
    t.previous = Translated("sPreviewPrevious");
    t.next = Translated("sPreviewNext");
    t.first = Translated("sPreviewFirst");
    t.last = Translated("sPreviewLast");
    t.print = Translated("sPrint");
    t.close = Translated("diOK");
    t.printedToFile = Translated("sPrintedToFile");
    return t;
}

QColor FromRef(LONG colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Levels below the top one for a topic, at most 3: the font levels end there.
int LevelOf(ITask* task)
{
    int level = 0;
    bn::com::CComPtr<ITask> current(task);
    while (level < 3) {
        bn::com::CComPtr<ITask> parent;
        if (current->get_ParentTask(&parent) != S_OK || !parent) break;
        current = std::move(parent);
        ++level;
    }
    return level;
}

// Each level below the top one moves a topic's paragraphs, its note's with them, this far right
// (a quarter of an inch), as the tree indents its rows.
constexpr qreal kLevelIndent = 24;

// Indents a topic's paragraphs, from block `first` up to the document's last one (the empty
// paragraph the next topic starts in), by `level` steps, keeping what a note's own paragraphs are
// indented by.
void IndentFrom(QTextDocument& document, int first, int level)
{
    if (level <= 0) return;
    const QTextBlock end = document.lastBlock();
    for (QTextBlock block = document.findBlockByNumber(first); block.isValid() && block != end; block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() + level * kLevelIndent);
        cursor.setBlockFormat(format);
    }
}

} // namespace

QImage ImageOfBitmapHandle(LONG handle)
{
    if (handle == 0) return QImage();
    const QImage* image = bn::win::bitmapHandles().get<QImage>(uint32_t(handle));
    return image ? *image : QImage();
}

CPrintPreviewDialog::CPrintPreviewDialog(QWidget* parent) : PreviewDialog(parent, Texts())
{
    toolBar()->setWindowTitle(Translated("sPrintPreviewBar"));
    setWindowIcon(QApplication::windowIcon());
}

void CPrintPreviewDialog::SetTopics(ITaskTree* tree, std::vector<bn::com::CComPtr<ITask>> selected)
{
    m_tree = tree;
    m_selected = std::move(selected);
}

void CPrintPreviewDialog::InitDialog()
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                             QPageLayout::Millimeter);
    QTextDocument document;
    BuildDocument(document, layout);
    view()->setDocument(document, layout);
    zoomList()->setCurrentIndex(0);
}

int CPrintPreviewDialog::exec()
{
    InitDialog();
    return PreviewDialog::exec();
}

void CPrintPreviewDialog::BuildDocument(QTextDocument& document, const QPageLayout& layout) const
{
    // Pictures take at most three quarters of the page's width and two thirds of its height.
    const QRectF page = layout.paintRect(QPageLayout::Inch);
    const QSize picture(int(page.width() * 96) * 3 / 4, int(page.height() * 96) * 2 / 3);
    if (m_bSelectedOnly) {
        for (const auto& task : m_selected) PrintTask(document, task, LevelOf(task), QString(), picture);
        return;
    }
    if (!m_tree) return;
    bn::com::CComPtr<ITaskList> roots;
    if (SUCCEEDED(m_tree->get_RootTasks(&roots)) && roots) PrintList(document, roots, 0, QString(), picture);
}

void CPrintPreviewDialog::PrintList(QTextDocument& document, ITaskList* list, int level, const QString& prefix,
                                    QSize picture) const
{
    LONG count = 0;
    list->get_Count(&count);
    const bool numbered = g_pParams && g_pParams->EnumTasks != 0;
    for (LONG i = 0; i < count; ++i) {
        QString number = prefix;
        if (numbered) {
            if (level > 0) number += QLatin1Char('.');
            number += QString::number(i + 1);
        }
        bn::com::CComPtr<ITask> task;
        if (FAILED(list->get_Tasks(i, &task)) || !task) continue;
        PrintTask(document, task, level, number, picture);
        bn::com::CComPtr<ITaskList> subtasks;
        if (SUCCEEDED(task->get_Subtasks(&subtasks)) && subtasks)
            PrintList(document, subtasks, level + 1, number, picture);
    }
}

void CPrintPreviewDialog::PrintTask(QTextDocument& document, ITask* task, int level, const QString& number,
                                    QSize picture) const
{
    // The topic's paragraphs start in the document's last (empty) one.
    const int first = document.lastBlock().blockNumber();
    QTextCharFormat format;
    bn::com::CComBSTR face;
    LONG height = 0, back = 0, fore = 0;
    BYTE alpha = 255;
    if (task->GetFontConverted(&face, &height, &back, &fore, nullptr, nullptr, nullptr, &alpha) == S_OK) {
        // Face, size and colours; bold, italic and underline are not printed.
        if (face.Length()) format.setFontFamilies({QString::fromStdU16String(std::u16string(face.view()))});
        if (height > 0) format.setFontPointSize(height);
        format.setForeground(FromRef(fore));
        LONG blended = back;
        task->get_BackColorWithAlpha(&blended);
        format.setBackground(FromRef(blended));
    } else if (g_pParams) {
        // Without a font of its own a topic prints as the tree shows it: in its level's font.
        const FontLevel& style = g_pParams->FontLevels[size_t(std::min(level, int(CParams::LevelALL)))];
        if (!style.FontName.empty()) format.setFontFamilies({QString::fromStdU16String(style.FontName)});
        if (style.FontSize != 0) format.setFontPointSize(std::abs(style.FontSize));
        format.setForeground(FromRef(LONG(style.FontForeground)));
    }
    if (m_bPrintTopicText) {
        VARIANT_BOOL ink = VARIANT_FALSE;
        task->get_IsTabletTask(&ink);
        if (ink) {
            bn::richtext::appendText(document, number + QLatin1Char(' '), format);
            LONG bitmap = 0;
            task->get_StretchedTabletBitmapHandle(picture.width(), picture.height(), &bitmap);
            bn::richtext::appendImage(document, ImageOfBitmapHandle(bitmap));
        } else {
            bn::com::CComBSTR name;
            task->get_Name(&name);
            bn::richtext::appendText(
                document, number + QLatin1Char(' ') + QString::fromStdU16String(std::u16string(name.view())), format);
        }
        bn::richtext::appendText(document, QStringLiteral("\n"), format);
    }
    if (m_bPrintNotes) {
        bn::com::CComPtr<ITaskNote> note;
        if (SUCCEEDED(task->get_Note(&note)) && note) {
            // The note's text follows its topic; the drawing that goes with it comes after.
            bn::com::CComBSTR rtf;
            note->get_Notes(&rtf);
            if (rtf.Length() > 15) {
                const QString text = QString::fromStdU16String(std::u16string(rtf.view()));
                // Notes are RTF; a note stored as plain text prints as it stands.
                if (!bn::richtext::isRtf(text) || !bn::richtext::appendRtf(document, bn::richtext::rtfBytes(text)))
                    bn::richtext::appendText(document, text, QTextCharFormat());
            }
            LONG inkNotes = 0;
            note->get_TabletNotesBitmapHandle(&inkNotes);
            if (inkNotes != 0) {
                LONG bitmap = 0;
                note->get_StretchedTabletNotesBitmapHandle(picture.width(), picture.height(), &bitmap);
                // On a line of its own, below the text.
                if (!document.lastBlock().text().isEmpty())
                    bn::richtext::appendText(document, QStringLiteral("\n"), format);
                bn::richtext::appendImage(document, ImageOfBitmapHandle(bitmap));
                bn::richtext::appendText(document, QStringLiteral("\n"), format);
            }
        }
        bn::richtext::appendText(document, QStringLiteral("\n"), format);
    }
    IndentFrom(document, first, level);
}
