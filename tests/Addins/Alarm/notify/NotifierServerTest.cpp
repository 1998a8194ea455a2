#include "Addins/Alarm/notify/NotifierServer.h"
#include "NotifyFixture.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

namespace
{

using bn::test::NotifyTest;

// A client that connects and writes `bytes`, leaving the connection open.
std::unique_ptr<QLocalSocket> Client(const QByteArray& bytes)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(QString::fromStdString(NotifierLink::SocketPath().string()));
    EXPECT_TRUE(socket->waitForConnected(2000));
    if (!bytes.isEmpty()) {
        socket->write(bytes);
        socket->flush();
    }
    return socket;
}

TEST_F(NotifyTest, TheServerAnswersTheAddInsWordsAndDropsWhatElseComes)
{
    // A socket file left behind by a notifier that died.
    {
        bn::test::NotifierListener dead;
    }
    NotifierServer server;
    ASSERT_TRUE(server.Listen()) << server.Error().toStdString();
    EXPECT_EQ(std::filesystem::status(NotifierLink::SocketPath()).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
    QSignalSpy reloads(&server, &NotifierServer::reload);
    QSignalSpy replays(&server, &NotifierServer::replay);

    EXPECT_TRUE(NotifierLink::post(NotifierLink::Reload));
    EXPECT_TRUE(NotifierLink::post(NotifierLink::Replay));
    QTRY_COMPARE(replays.count(), 1);
    EXPECT_EQ(reloads.count(), 1);

    // Garbage and a 1 MB line are dropped unheard; a silent client is dropped after its time.
    auto garbage = Client("\x01\x02junk\nreplay\n");
    auto huge = Client(QByteArray(1 << 20, 'x'));
    auto silent = Client({});
    QTRY_COMPARE_WITH_TIMEOUT(garbage->state(), QLocalSocket::UnconnectedState, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(huge->state(), QLocalSocket::UnconnectedState, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(silent->state(), QLocalSocket::UnconnectedState, NotifierServer::SilenceMs + 2000);
    EXPECT_EQ(replays.count(), 1);

    // It still answers.
    EXPECT_TRUE(NotifierLink::post(NotifierLink::Replay));
    QTRY_COMPARE(replays.count(), 2);
}

} // namespace
