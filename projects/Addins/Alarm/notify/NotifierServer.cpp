/*
 * Accepts connections on the add-in's local socket, gives each one its own NotifierMessage and a
 * silence timer, and turns the words the parser completes into reload and replay signals. A
 * connection is aborted when the parser says to drop it or when its timer runs out, and it is
 * deleted once it is disconnected.
 */
#include "Addins/Alarm/notify/NotifierServer.h"

#include "Addins/Alarm/common/NotifierLink.h"
#include "Addins/Alarm/common/NotifierMessage.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

NotifierServer::NotifierServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &NotifierServer::Accept);
}

NotifierServer::~NotifierServer() = default;

bool NotifierServer::Listen()
{
    const std::filesystem::path path = NotifierLink::SocketPath();
    if (path.empty()) {
        m_error = QStringLiteral("there is no private runtime folder for the socket");
        return false;
    }
    const QString name = QString::fromStdString(path.string());
    // Removes a socket file left at the path, so that listen can bind it again.
    QLocalServer::removeServer(name);
    if (m_server->listen(name)) return true;
    m_error = m_server->errorString();
    return false;
}

void NotifierServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The parser's state lives as long as the connection's handler, so a line split across
        // several reads is joined.
        auto message = std::make_shared<NotifierMessage>();
        // The timer is the socket's child, so it goes with the socket. It is restarted only by a
        // complete word, so data that never finishes a line does not keep the connection open.
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        connect(silence, &QTimer::timeout, socket, &QLocalSocket::abort);
        silence->start(SilenceMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message, silence] {
            std::vector<NotifierMessage::Word> words;
            const QByteArray bytes = socket->readAll();
            const NotifierMessage::State state = message->Feed(std::string_view(bytes.data(), size_t(bytes.size())), words);
            if (state == NotifierMessage::State::Drop) {
                silence->stop();
                socket->abort();
            } else if (!words.empty()) {
                silence->start(SilenceMs);
            }
            // The words are acted on after the socket is dealt with: a reload may take a while.
            for (NotifierMessage::Word word : words) {
                if (word == NotifierMessage::Word::Reload)
                    emit reload();
                else
                    emit replay();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that was dropped while data was pending never reports disconnected twice.
        if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
    }
}
