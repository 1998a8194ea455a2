/*
 * Runs one editor process: it builds the model, main window, COM application object and add-ins in
 * start(), then forwards the model's MmHost notices to the window. For an embedded run, a
 * one-second timer and queued calls re-check serverMayExit(), which calls shutDown() once no
 * window is visible and no peer holds an object. shutDown() runs at most once, guarded by
 * finished_; afterwards application() refuses clients.
 */
#include "standins/mindmanager/program/MmProgram.h"

#include "platform/com/rpc/LocalServer.h"
#include "platform/win/Handles.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/program/MmMainWindow.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

namespace bn::standins::mm {

// Any version other than 5 becomes 6 (e.g. 7 → 6); addIns_ is declared after version_, so it
// already gets the clamped value.
MmProgram::MmProgram(int version, bool embedded)
    : version_(version == 5 ? 5 : 6), embedded_(embedded), addIns_(version_, [this](const std::string& line) {
          std::fprintf(stderr, "bnmindmanager: add-in skipped: %s\n", line.c_str());
          // Failures reported before start() has made the window only reach stderr.
          if (window_) window_->addInFailed(QString::fromStdString(line));
      })
{
    // Polling is needed because releases by servers the add-ins started give no notice.
    rundown_.setInterval(1000);
    QObject::connect(&rundown_, &QTimer::timeout, [this] { serverMayExit(); });
}

MmProgram::~MmProgram()
{
    // The model is detached after shutDown() so it can no longer call back into the window being
    // destroyed.
    shutDown();
    if (model_) model_->setHost(nullptr);
    window_.reset();
    application_ = nullptr;
}

void MmProgram::start()
{
    // A second call does nothing once the model exists.
    if (model_) return;
    model_ = MmModel::create(version_, this);
    window_ = std::make_unique<MmMainWindow>(*this);
    createApplication(model_, IID_IDispatch, reinterpret_cast<void**>(&application_.p));
    if (!embedded_) window_->show();
    // Add-ins load after the window exists, so their load failures reach it, and before
    // commandsChanged() builds their menus and buttons.
    addIns_.load(application_, model_->commands().get());
    window_->commandsChanged();
    if (embedded_) rundown_.start();
}

HRESULT MmProgram::application(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Once shutDown() ran, new clients are turned away even though the object still exists.
    if (!application_ || finished_) return CO_E_SERVER_EXEC_FAILURE;
    return application_->QueryInterface(riid, ppv);
}

void MmProgram::openFiles(const QStringList& paths)
{
    if (window_) window_->openFiles(paths);
}

void MmProgram::serverMayExit()
{
    if (!embedded_ || finished_) return;
    if (!model_) {
        // Started, but the client went before it created anything.
        if (com::rpc::clientGone()) shutDown();
        return;
    }
    // A visible window or any object held by another process keeps the server alive.
    if (isVisible() || com::rpc::objectsHeldByPeers()) return;
    shutDown();
}

void MmProgram::shutDown()
{
    // Makes repeated calls, such as a queued quit followed by the destructor, harmless.
    if (finished_) return;
    finished_ = true;
    rundown_.stop();
    if (model_) {
        addIns_.unload(model_->commands().get());
        if (window_) window_->hide();
        // Whatever clients still hold answers that the server is gone from now on.
        if (application_) CoDisconnectObject(application_, 0);
    }
    com::rpc::setUserControl(false);
    QCoreApplication::exit(0);
}

LONG MmProgram::mainWindowHandle()
{
    // Returns 0 when there is no window.
    return window_ ? static_cast<LONG>(win::windowHandles().add(static_cast<QWidget*>(window_.get()))) : 0;
}

bool MmProgram::isVisible() const { return window_ && window_->isVisible(); }

void MmProgram::setVisible(bool visible)
{
    if (!window_ || finished_) return;
    com::rpc::setUserControl(visible);
    if (visible) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    } else {
        window_->hide();
        // Hidden again: the same rule as at the start, once the call that hid it returned.
        QMetaObject::invokeMethod(window_.get(), [this] { serverMayExit(); }, Qt::QueuedConnection);
    }
}

void MmProgram::quit()
{
    // After the client's call returned: the reply must still reach it.
    if (window_) QMetaObject::invokeMethod(window_.get(), [this] { shutDown(); }, Qt::QueuedConnection);
}

void MmProgram::mapListChanged()
{
    if (window_) window_->syncTabs();
}

void MmProgram::activeMapChanged(MapState* map)
{
    if (window_) window_->showActive(map);
}

void MmProgram::mapChanged(MapState& map)
{
    if (window_) window_->mapChanged(map);
}

void MmProgram::treeChanged(MapState& map)
{
    if (window_) window_->treeChanged(map);
}

void MmProgram::topicChanged(MapState& map, const std::u16string& guid)
{
    if (window_) window_->topicChanged(map, guid);
}

void MmProgram::selectionChanged(MapState& map)
{
    if (window_) window_->selectionChanged(map);
}

} // namespace bn::standins::mm
