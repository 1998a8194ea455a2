// bench_bare_window: the floor of the start-up benchmark. A bare Qt main window with a tree view of
// one row, shown maximised as the program's window is at its first start. It reports its first paint
// the way the program does (BN_REPORT_FIRST_PAINT: the wall-clock time once the paint is done, the
// peak memory and the processor time by then) and ends. With BN_TRACE_START it writes the program's
// steps of the start that it has too, for `bench_window trace`.
#include "Brennic/core/StartupTrace.h"
#include "platform/win/ProcessFigures.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace
{

// Reports once the paint that `watched` takes part in is done: queued behind it.
class PaintWatch : public QObject
{
  public:
    explicit PaintWatch(const char* file) : m_file(file) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(
                this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Report()
    {
        const auto now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        TraceStart("first paint done");
        std::ofstream(m_file) << now << ' ' << bn::win::peakMemoryKb() << ' ' << bn::win::processorMicroseconds()
                              << '\n';
        QCoreApplication::exit(0);
    }

    const char* m_file;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    TraceStart("main");
    QApplication app(argc, argv);
    TraceStart("Qt application");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    QStandardItemModel model(0, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("Topic")});
    model.appendRow(new QStandardItem(QStringLiteral("Topic 0")));
    auto* tree = new QTreeView(&window);
    tree->setModel(&model);
    window.setCentralWidget(tree);
    const char* file = std::getenv("BN_REPORT_FIRST_PAINT");
    PaintWatch watch(file && *file ? file : "/dev/null");
    tree->viewport()->installEventFilter(&watch);
    // As the program does it: without a window manager nobody applies the maximised state.
    if (QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    TraceStart("window made");
    window.showMaximized();
    TraceStart("window shown");
    return app.exec();
}
