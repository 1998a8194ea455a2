/*
 * Lays a copy of a document out on the printable area of a page layout at 96 pixels an inch, and
 * paints one page of it at a time, either onto a grey viewport or onto a printer. paintPage serves
 * both the screen and print paths: it shifts by the page margin, clips to the body, and moves the
 * laid-out document up by whole page heights. Until setDocument runs, the view paints only grey
 * and print returns false. PreviewDialog puts page, zoom and print actions on a tool bar above the
 * view.
 */
#include "platform/richtext/PreviewView.h"

#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/EditorIcons.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/ListMarkerPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace bn::richtext {

namespace {
constexpr int Gap = 16;  // grey border around the page
}

PreviewView::PreviewView(QWidget* parent)
    : QAbstractScrollArea(parent), m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                            QPageLayout::Millimeter)
{
    // The paint event fills the whole viewport itself, so any fill by Qt would only be painted
    // over.
    viewport()->setAutoFillBackground(false);
}

PreviewView::~PreviewView() = default;

QSizeF PreviewView::pageSizePixels() const
{
    const QRectF full = m_layout.fullRect(QPageLayout::Inch);
    // Inches times 96: an A4 sheet of 8.27 by 11.69 inches is about 794 by 1123 pixels.
    return QSizeF(full.width() * 96, full.height() * 96);
}

void PreviewView::setDocument(const QTextDocument& document, const QPageLayout& layout)
{
    m_layout = layout;
    m_document.reset(document.clone());
    copyPictures(document, *m_document);
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    // The margins come from the page layout, so a document margin would push the text in a second
    // time.
    m_document->setDocumentMargin(0);
    // The page size is the paint rect, so the document paginates by the same body height that
    // paintPage steps through.
    m_document->setPageSize(QSizeF(paint.width() * 96, paint.height() * 96));
    m_listMarkers = std::make_unique<ListMarkers>(*m_document);
    m_page = 0;
    updateScrollBars();
    viewport()->update();
    emit pageChanged(m_page);
}

int PreviewView::pageCount() const
{
    // A loaded document counts at least one page, so an empty one still shows a blank sheet; with
    // no document the count is 0.
    return m_document ? std::max(1, m_document->pageCount()) : 0;
}

void PreviewView::showPage(int page)
{
    // With 3 pages, 5 gives 2 and -1 gives 0; with no document the range collapses to page 0.
    const int clamped = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (clamped == m_page) return;
    m_page = clamped;
    viewport()->update();
    emit pageChanged(m_page);
}

void PreviewView::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 0, 800);
    updateScrollBars();
    viewport()->update();
}

double PreviewView::scale() const
{
    const QSizeF page = pageSizePixels();
    // A fixed zoom is used as it is, so 150 gives 1.5. The max with 1 only matters for the fitted
    // value 0 with an empty page, which gives 0.01.
    if (m_zoom > 0 || page.isEmpty()) return std::max(m_zoom, 1) / 100.0;
    const double sx = (viewport()->width() - 2 * Gap) / page.width();
    const double sy = (viewport()->height() - 2 * Gap) / page.height();
    // The smaller ratio keeps the whole page inside the gaps: a 700x900 viewport and a 794x1123
    // page give min(0.84, 0.77) = 0.77, never below 0.05.
    return std::max(0.05, std::min(sx, sy));
}

void PreviewView::updateScrollBars()
{
    const QSizeF page = pageSizePixels() * scale();
    // The ranges cover the scaled page plus a gap on each side, beyond what the viewport shows; a
    // page smaller than the viewport gets an empty range.
    const int w = int(page.width()) + 2 * Gap, h = int(page.height()) + 2 * Gap;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PreviewView::paintPage(QPainter& painter, int page) const
{
    if (!m_document) return;
    const QRectF full = m_layout.fullRect(QPageLayout::Inch);
    const QRectF paint = m_layout.paintRect(QPageLayout::Inch);
    // The printable area's offset inside the sheet: 20 mm margins come to about 75.6 pixels.
    const QPointF margin((paint.left() - full.left()) * 96, (paint.top() - full.top()) * 96);
    const QSizeF body = m_document->pageSize();
    painter.save();
    painter.translate(margin);
    painter.setClipRect(QRectF(QPointF(0, 0), body));
    // Page n starts n body heights down the laid-out document, so moving up by that brings it to
    // the top of the clipped body.
    painter.translate(0, -page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * body.height(), body.width(), body.height());
    // Text without a colour of its own is drawn black, whatever the widget's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
    paintListMarkers(painter, *m_document, *m_listMarkers, context.clip, Qt::black);
    painter.restore();
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_document) return;
    const double s = scale();
    const QSizeF page = pageSizePixels() * s;
    double x = Gap - horizontalScrollBar()->value();
    // A page narrower than the viewport is centred, and the horizontal scroll value is ignored.
    if (page.width() + 2 * Gap < viewport()->width()) x = (viewport()->width() - page.width()) / 2;
    const double y = Gap - verticalScrollBar()->value();
    const QRectF sheet(x, y, page.width(), page.height());
    p.fillRect(sheet.translated(3, 3), QColor(0x40, 0x40, 0x40));
    p.fillRect(sheet, Qt::white);
    p.translate(sheet.topLeft());
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(p, m_page);
}

bool PreviewView::print(QPrinter& printer) const
{
    if (!m_document) return false;
    printer.setPageLayout(m_layout);
    // With the full page, the origin is the paper's corner, which matches the margin offset
    // paintPage adds.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // paintPage works at 96 dots an inch, so at 1200 dpi each unit becomes 12.5 printer dots.
    const double s = printer.resolution() / 96.0;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) return false;
        // save and restore keep the scale from compounding from page to page.
        painter.save();
        painter.scale(s, s);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

PreviewDialog::PreviewDialog(QWidget* parent, const PreviewTexts& texts) : QDialog(parent), m_texts(texts)
{
    setWindowTitle(texts.title);
    resize(780, 720);
    m_bar = new QToolBar(this);
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_view = new PreviewView(this);
    m_bar->addAction(editorIcon(EditorIcon::PagePrevious), texts.previous, this, &PreviewDialog::previousPage);
    m_bar->addAction(editorIcon(EditorIcon::PageNext), texts.next, this, &PreviewDialog::nextPage);
    m_bar->addSeparator();
    m_bar->addAction(editorIcon(EditorIcon::PageFirst), texts.first, this, &PreviewDialog::firstPage);
    m_bar->addAction(editorIcon(EditorIcon::PageLast), texts.last, this, &PreviewDialog::lastPage);
    m_bar->addSeparator();
    m_bar->addAction(editorIcon(EditorIcon::Print), texts.print, this, &PreviewDialog::printDocument);
    m_bar->addSeparator();
    m_zoom = new QComboBox(m_bar);
    m_zoom->addItems(texts.zooms);
    m_zoom->setFixedWidth(100);
    m_zoom->setCurrentIndex(0);
    m_bar->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) { m_view->setZoom(zoomOfEntry(i)); });
    m_bar->addSeparator();
    QAction* close = m_bar->addAction(texts.close, this, &QDialog::accept);
    close->setIcon(editorIcon(EditorIcon::Close));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);
}

int PreviewDialog::zoomOfEntry(int index)
{
    static const int zooms[] = {0, 200, 150, 100, 75, 50, 25};
    // Indices outside the seven entries give 0, the fitted zoom.
    return index >= 0 && index < 7 ? zooms[index] : 0;
}

void PreviewDialog::previousPage()
{
    m_view->showPage(m_view->currentPage() - 1);
}

void PreviewDialog::nextPage()
{
    m_view->showPage(m_view->currentPage() + 1);
}

void PreviewDialog::firstPage()
{
    m_view->showPage(0);
}

void PreviewDialog::lastPage()
{
    m_view->showPage(m_view->pageCount() - 1);
}

std::unique_ptr<QPrinter> PreviewDialog::choosePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
}

void PreviewDialog::printDocument()
{
    std::unique_ptr<QPrinter> printer = choosePrinter();
    if (!printer) return;
    if (!m_view->print(*printer)) {
        reportPrintFailure();
        return;
    }
    // Only a PDF written to a named file is reported; any other successful print closes the
    // preview without a message.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        reportPrintedToFile(QDir::toNativeSeparators(QFileInfo(printer->outputFileName()).absoluteFilePath()));
    done(0);
}

void PreviewDialog::reportPrintFailure()
{
    QMessageBox::warning(this, windowTitle(), m_texts.printFailed);
}

void PreviewDialog::reportPrintedToFile(const QString& path)
{
    QMessageBox::information(this, windowTitle(), QString(m_texts.printedToFile).replace(QStringLiteral("%1"), path));
}

} // namespace bn::richtext
