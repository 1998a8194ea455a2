#include "platform/ui/ClipboardGeneration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

namespace bn::ui
{

std::uint64_t clipboardGeneration()
{
    static std::uint64_t generation = 1;
    static QPointer<QClipboard> watched;
    static QPointer<QCoreApplication> passPending; // the application whose next pass moves it on
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return ++generation; // nothing tells of changes: every question asks again
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && watched != clipboard) {
        watched = clipboard;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { ++generation; });
    }
    if (passPending != app) {
        passPending = app;
        QMetaObject::invokeMethod(
            app,
            [] {
                passPending = nullptr;
                ++generation;
            },
            Qt::QueuedConnection);
    }
    return generation;
}

} // namespace bn::ui
