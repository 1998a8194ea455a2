// The notifier's end of NotifierLink: a local socket that only this user may connect to. Each
// connection is read with NotifierMessage and dropped when it says something else or stays
// silent too long; the words it carries become signals.
#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

class NotifierServer : public QObject
{
    Q_OBJECT

  public:
    // How long a connection may stay without a complete line before it is dropped.
    static constexpr int SilenceMs = 2000;

    explicit NotifierServer(QObject* parent = nullptr);
    ~NotifierServer() override;

    // Listens on NotifierLink::SocketPath(). The caller holds the instance lock, so a socket file
    // there was left behind by a notifier that died and is removed first. False with Error() set
    // when it cannot listen.
    bool Listen();
    QString Error() const { return m_error; }

  signals:
    void reload();
    void replay();

  private:
    void Accept();

    QLocalServer* m_server;
    QString m_error;
};
