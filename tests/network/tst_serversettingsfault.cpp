#include <QTest>

#include "network/serversettingsfault.h"

// Which address and port settings start the server, and which setting a
// refusal names.
class ServerSettingsFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
};

void ServerSettingsFaultTest::faults_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<unsigned>("fault");

    const unsigned ok = VKR_OK;
    const unsigned badAddress = VKR_SERVER_ADDRESS_SETTING_INVALID;
    const unsigned badPort = VKR_SERVER_PORT_SETTING_INVALID;
    const unsigned both = VKR_SERVER_SETTINGS_INVALID;
    QTest::newRow("empty: every address") << QString() << 50001 << ok;
    QTest::newRow("blanks: every address") << QStringLiteral("  ") << 50001 << ok;
    QTest::newRow("IPv4") << QStringLiteral("192.168.1.20") << 50001 << ok;
    QTest::newRow("IPv6") << QStringLiteral("::1") << 50001 << ok;
    QTest::newRow("lowest port") << QStringLiteral("127.0.0.1") << 1 << ok;
    QTest::newRow("highest port") << QStringLiteral("127.0.0.1") << 65535 << ok;
    QTest::newRow("no address") << QStringLiteral("not-an-ip!!") << 50001 << badAddress;
    QTest::newRow("host name") << QStringLiteral("localhost") << 50001 << badAddress;
    QTest::newRow("octet above 255") << QStringLiteral("300.1.1.1") << 50001 << badAddress;
    QTest::newRow("port 0 (no number loads as 0)") << QStringLiteral("127.0.0.1") << 0 << badPort;
    QTest::newRow("port above 65535") << QStringLiteral("127.0.0.1") << 65536 << badPort;
    QTest::newRow("negative port") << QString() << -1 << badPort;
    QTest::newRow("neither") << QStringLiteral("not-an-ip!!") << 0 << both;
}

void ServerSettingsFaultTest::faults()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(unsigned, fault);
    QCOMPARE(unsigned(serverSettingsFault(address, port)), fault);
}

QTEST_APPLESS_MAIN(ServerSettingsFaultTest)
#include "tst_serversettingsfault.moc"
