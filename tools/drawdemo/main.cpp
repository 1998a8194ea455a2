// drawdemo [BLOB_FILE]: a drawing canvas with the drawing tools, for trying the drawing layer by
// hand. The drawing is read from BLOB_FILE when given and written back to it on exit.
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CInkDropTarget.h"
#include "Brennic/notes/CTextEditDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace {

class Canvas final : public QWidget, public IDrawHost, public IDropFileHandler {
public:
    Canvas()
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        m_drop.Register(this);
        m_editor.SetDocument(&m_doc, 0, {width(), height()});
    }
    ~Canvas() override { m_editor.SetDocument(nullptr, 0, {}); }

    CDrawDoc& Document() { return m_doc; }
    CDrawEditor& Editor() { return m_editor; }

    void SetMouseCapture(bool capture) override
    {
        if (capture) grabMouse(); else releaseMouse();
    }
    void SetDrawCursor(DrawCursor cursor) override
    {
        static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,  Qt::CrossCursor,  Qt::SizeFDiagCursor,
                                                 Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                 Qt::SizeAllCursor, Qt::CrossCursor,  Qt::IBeamCursor};
        setCursor(shapes[int(cursor)]);
    }
    void Repaint() override { update(); }
    DrawRect GetDrawingArea() const override { return {0, 0, width(), height()}; }
    void OnDrawingChanged() override {}
    bool EditTextBox(TextBoxValues& values) override { return CTextEditDialog::Run(this, values); }
    bool AskYesNo(const std::u16string& question) override
    {
        return QMessageBox::question(this, "Brennic", QString::fromStdU16String(question)) == QMessageBox::Yes;
    }
    void ShowMessage(const std::u16string& message) override
    {
        QMessageBox::information(this, "Brennic", QString::fromStdU16String(message));
    }
    void OnDropFile(const std::filesystem::path& path) override
    {
        const QPoint at = mapFromGlobal(QCursor::pos());
        m_editor.DropFile(path, {at.x(), at.y() + m_doc.GetScrollOffset()});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_editor.Paint(painter);
    }
    void resizeEvent(QResizeEvent*) override { m_doc.SetWindowSize({width(), height()}); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) m_editor.OnLButtonDown(Point(e), Flags(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_editor.OnMouseMove(Point(e), Flags(e)); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) m_editor.OnLButtonUp(Point(e), Flags(e));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) m_editor.OnLButtonDblClk(Point(e), Flags(e));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Delete) m_editor.Erase();
        else if (e->matches(QKeySequence::Copy)) m_editor.Copy();
        else if (e->matches(QKeySequence::Paste)) m_editor.Paste();
        else if (e->matches(QKeySequence::Cut)) m_editor.Cut();
    }

private:
    DrawPoint Point(QMouseEvent* e) const
    {
        const QPoint p = e->position().toPoint();
        return {p.x(), p.y() + m_doc.GetScrollOffset()};
    }
    static UINT Flags(QMouseEvent* e) { return CDrawEditor::KeyFlags(e->modifiers(), e->buttons()); }

    CDrawDoc m_doc;
    CDrawEditor m_editor{*this};
    CInkDropTarget m_drop{*this};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The texts of the program folder's English language file.
    LanguageTranslator translator;
    translator.LoadLanguageFile((QCoreApplication::applicationDirPath() + "/../../bin/Languages/English.xml").toStdString());
    QMainWindow window;
    auto* canvas = new Canvas;
    window.setCentralWidget(canvas);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (QFile in(file); !file.isEmpty() && in.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = in.readAll();
        canvas->Document().LoadObjects(std::span(reinterpret_cast<const BYTE*>(bytes.data()), size_t(bytes.size())));
    }

    QToolBar* bar = window.addToolBar("Drawing");
    bar->setObjectName("drawing");
    auto* group = new QActionGroup(&window);
    const std::pair<const char*, DrawToolKind> tools[] = {
        {"Select", DrawToolKind::Select},       {"Text", DrawToolKind::Text},
        {"Line", DrawToolKind::Line},           {"Rectangle", DrawToolKind::Rectangle},
        {"Rounded", DrawToolKind::RoundRectangle}, {"Ellipse", DrawToolKind::Ellipse},
        {"Polygon", DrawToolKind::Polygon},
    };
    for (auto [name, kind] : tools) {
        QAction* action = bar->addAction(name);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(kind == DrawToolKind::Select);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, [kind = kind] { CurrentToolKind = kind; });
    }
    bar->addSeparator();
    QObject::connect(bar->addAction("Front"), &QAction::triggered, [canvas] { canvas->Editor().MoveToFront(); });
    QObject::connect(bar->addAction("Back"), &QAction::triggered, [canvas] { canvas->Editor().MoveToBack(); });
    QObject::connect(bar->addAction("Fill"), &QAction::triggered,
                     [canvas] { canvas->Editor().ApplyFillColor(0x80C0FF); });
    QObject::connect(bar->addAction("Erase"), &QAction::triggered, [canvas] { canvas->Editor().Erase(); });
    // The tool falls back to the selection tool by itself; the bar follows it.
    QTimer* follow = new QTimer(&window);
    QObject::connect(follow, &QTimer::timeout, [group, tools] {
        for (QAction* action : group->actions())
            for (auto [name, kind] : tools)
                if (action->objectName() == name && kind == CurrentToolKind) action->setChecked(true);
    });
    follow->start(100);

    window.resize(720, 520);
    window.show();
    const int rc = app.exec();
    if (!file.isEmpty()) {
        std::vector<BYTE> blob;
        canvas->Document().SaveObjects(blob);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    }
    return rc;
}
