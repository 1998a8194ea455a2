// Pages of a rich-text document as they will print: the view paginates a copy of the document on
// a page layout, shows one page at a time at a zoom (or fitted to the window), and prints every
// page to a printer or a PDF file. PreviewDialog puts the view under a tool bar with page
// navigation, zoom and print.
#pragma once
#include <QAbstractScrollArea>
#include <QDialog>
#include <QPageLayout>
#include <QStringList>

#include <memory>

class QComboBox;
class QPrinter;
class QTextDocument;
class QToolBar;

namespace bn::richtext {

class ListMarkers;

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // Takes a copy of `document`, laid out on the printable area of `layout`.
    void setDocument(const QTextDocument& document, const QPageLayout& layout);
    const QTextDocument* document() const { return m_document.get(); }
    int pageCount() const;
    int currentPage() const { return m_page; }
    // Shows a page; numbers outside the document are clamped to its first or last page.
    void showPage(int page);
    // Zoom in percent; 0 fits the whole page into the window.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    // Prints every page; false when the printer cannot be opened or a page cannot be started.
    bool print(QPrinter& printer) const;
    // Paints one page (at 96 dots an inch) into `painter`, its top left corner at the origin.
    void paintPage(QPainter& painter, int page) const;
    QSizeF pageSizePixels() const;

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scale() const;
    void updateScrollBars();

    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<ListMarkers> m_listMarkers;
    QPageLayout m_layout;
    int m_page = 0;
    int m_zoom = 0;
};

// The texts of the preview's tool bar, so callers can translate them.
struct PreviewTexts {
    QString title = QStringLiteral("Print Preview");
    QString previous = QStringLiteral("Previous Page");
    QString next = QStringLiteral("Next Page");
    QString first = QStringLiteral("First Page");
    QString last = QStringLiteral("Last Page");
    QString print = QStringLiteral("Print");
    QString close = QStringLiteral("Close");
    QStringList zooms = {QStringLiteral("Fitted"), QStringLiteral("200%"), QStringLiteral("150%"),
                         QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")};
    QString printFailed = QStringLiteral("The document could not be printed.");
    // %1: the file the pages went to.
    QString printedToFile = QStringLiteral("The pages were written to %1.");
};

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(QWidget* parent = nullptr, const PreviewTexts& texts = PreviewTexts());
    PreviewView* view() const { return m_view; }
    QToolBar* toolBar() const { return m_bar; }
    QComboBox* zoomList() const { return m_zoom; }
    void previousPage();
    void nextPage();
    void firstPage();
    void lastPage();
    // Asks for a printer (a PDF file is one of the choices) and prints; closes the preview after a
    // print, saying where a file went, and says so when printing failed.
    void printDocument();
    // The zoom list's entry i: fitted, 200, 150, 100, 75, 50, 25 per cent.
    static int zoomOfEntry(int index);

protected:
    // Chooses the printer; null when the user cancelled. Tests give a PDF printer.
    virtual std::unique_ptr<QPrinter> choosePrinter();
    // Tells the user that printing failed.
    virtual void reportPrintFailure();
    // Tells the user where the pages went when the printer was a file (a PDF).
    virtual void reportPrintedToFile(const QString& path);

private:
    PreviewTexts m_texts;
    PreviewView* m_view;
    QToolBar* m_bar;
    QComboBox* m_zoom;
};

} // namespace bn::richtext
