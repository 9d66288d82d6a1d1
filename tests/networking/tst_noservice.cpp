// No test reaches the service the build is aimed at: a test program's shared
// service client (the one the program's delegate and a default model use) is
// aimed at a loopback port where nothing answers and nothing can listen.
#include "NoService.h"
#include "networking/APIClient.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

class TestNoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedClientIsAimedAtNoService()
    {
        QCOMPARE(APIClient::shared().baseURL(), NoService::address());
        QVERIFY(APIClient::shared().baseURL() != QStringLiteral(VUZO_API_BASE_URL));
    }

    // A connection there is refused at once, and no server can take the port.
    void nothingAnswersThere()
    {
        const QUrl address(NoService::address());
        QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(address.port() > 0);

        QTcpSocket socket;
        QSignalSpy failed(&socket, &QTcpSocket::errorOccurred);
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(address.port()));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);

        QTcpServer server;
        QVERIFY(!server.listen(QHostAddress::LocalHost, quint16(address.port())));
    }
};

QTEST_GUILESS_MAIN(TestNoService)
#include "tst_noservice.moc"
