#include "Brennic/notes/CInkDropTarget.h"

#include "Brennic/core/ClipboardFormat.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

const QString g_strMultiFilerFormat = QStringLiteral("MultiFiler_CA0CF823-CA81-4faa-9410-BE326F13C19D");
UINT g_cfMultiFiler = 0;

CInkDropTarget::CInkDropTarget(IDropFileHandler& receiver) : m_receiver(receiver)
{
    // Registered with the first drop target rather than during static start-up, where the
    // format table may not exist yet.
    if (g_cfMultiFiler == 0) g_cfMultiFiler = RegisterClipboardFormat(g_strMultiFilerFormat.toStdU16String());
}

void CInkDropTarget::Register(QWidget* window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

Qt::DropAction CInkDropTarget::DragEffect(const QMimeData* data)
{
    if (!data || data->hasFormat(g_strMultiFilerFormat) || !data->hasUrls()) return Qt::IgnoreAction;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty()) return Qt::IgnoreAction;
    for (const QUrl& url : urls)
        if (!url.isLocalFile()) return Qt::IgnoreAction;
    return Qt::CopyAction;
}

bool CInkDropTarget::Drop(const QMimeData* data)
{
    if (DragEffect(data) != Qt::CopyAction) return false;
    QStringList files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        // Names that do not lead to a file are skipped.
        if (!path.isEmpty() && QFileInfo(path).isFile()) files << path;
    }
    if (files.size() == 1) m_receiver.OnDropFile(std::filesystem::path(files.front().toStdString()));
    return true;
}

bool CInkDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction effect = DragEffect(drag->mimeData());
        if (effect == Qt::CopyAction) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (Drop(drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
