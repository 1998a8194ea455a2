// Lets a note editor window take a file dragged from another program. Exactly one local file is
// handed to the receiver; drags of topics (the program's private format) and of remote addresses
// are refused, and a drop of several files does nothing.
#pragma once
#include "Brennic/notes/IDropFileHandler.h"
#include "platform/com/Types.h"

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

// The private format that a drag of topics carries; a drag offering it is never a file drop.
extern const QString g_strMultiFilerFormat;
// Its registered clipboard format id (0 when it could not be registered).
extern UINT g_cfMultiFiler;

class CInkDropTarget : public QObject {
public:
    explicit CInkDropTarget(IDropFileHandler& receiver);

    // Accepts drops on `window` from now on.
    void Register(QWidget* window);

    // Copy for data that offers local files only and not the private format; else no action.
    static Qt::DropAction DragEffect(const QMimeData* data);
    // Hands the one local file to the receiver. True whenever the data held a file list.
    bool Drop(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IDropFileHandler& m_receiver;
};
