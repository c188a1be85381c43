/*
 * Checks, through Qt Test data-driven rows, the fault codes that serverSettingsFault gives for an
 * address text and a port, and that listenAddressFault gives for a listen address, either alone or
 * against a given list of network address entries. Each _data method builds a table of rows, each
 * with the expected code. Its paired method fetches each row, calls the function and compares the
 * result as unsigned. One test reads this PC's real interfaces and skips when none has a broadcast
 * address. QTEST_APPLESS_MAIN runs all of them without an application object.
 */
#include <QTest>

#include <QHostAddress>
#include <QNetworkInterface>

#include "network/serversettingsfault.h"

// Which address and port settings start the server, and which setting a
// refusal names.
class ServerSettingsFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void groupAddressesAreNotListenedOn_data();
    void groupAddressesAreNotListenedOn();
    void networkBroadcastIsNotListenedOn();
    void broadcastByTheNetworks_data();
    void broadcastByTheNetworks();
};

void ServerSettingsFaultTest::faults_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<unsigned>("fault");

    // The codes are held as unsigned so that each row's value has exactly the type declared for
    // the column, which QFETCH requires.
    const unsigned ok = VKR_OK;
    const unsigned badAddress = VKR_SERVER_ADDRESS_SETTING_INVALID;
    const unsigned badPort = VKR_SERVER_PORT_SETTING_INVALID;
    const unsigned both = VKR_SERVER_SETTINGS_INVALID;
    // An empty or all-blank address counts as every address and is accepted, so only the port is
    // judged in these rows.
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
    // With a blank address and a bad port, only the port fault is expected; the blank address adds
    // no address fault.
    QTest::newRow("negative port") << QString() << -1 << badPort;
    // When both settings are bad, the combined code is expected rather than either single fault.
    QTest::newRow("neither") << QStringLiteral("not-an-ip!!") << 0 << both;
}

void ServerSettingsFaultTest::faults()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(unsigned, fault);
    // The returned fault is cast to unsigned to match the column type, since QCOMPARE needs both
    // sides of one type.
    QCOMPARE(unsigned(serverSettingsFault(address, port)), fault);
}

// Addresses the system binds, but that no station connects to.
void ServerSettingsFaultTest::groupAddressesAreNotListenedOn_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<unsigned>("fault");

    const unsigned ok = VKR_OK;
    const unsigned refused = VKR_SERVER_ADDRESS_NOT_LISTENABLE;
    QTest::newRow("every address") << QStringLiteral("0.0.0.0") << ok;
    QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << ok;
    QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << ok;
    QTest::newRow("multicast") << QStringLiteral("224.0.0.1") << refused;
    QTest::newRow("highest multicast") << QStringLiteral("239.255.255.255") << refused;
    QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << refused;
    QTest::newRow("IPv6 multicast") << QStringLiteral("ff02::1") << refused;
}

void ServerSettingsFaultTest::groupAddressesAreNotListenedOn()
{
    QFETCH(QString, address);
    QFETCH(unsigned, fault);
    QCOMPARE(unsigned(listenAddressFault(QHostAddress(address))), fault);
}

// Read from this PC's networks; nothing is bound or sent.
void ServerSettingsFaultTest::networkBroadcastIsNotListenedOn()
{
    QHostAddress broadcast;
    QHostAddress own;
    // Only the first entry with a broadcast address is kept, because of the isNull check on
    // broadcast. That keeps own taken from the same entry, so both checks below concern one
    // network.
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : networkInterface.addressEntries()) {
            if (!entry.broadcast().isNull() && broadcast.isNull()) {
                broadcast = entry.broadcast();
                own = entry.ip();
            }
        }
    }
    // A PC with only networks that lack a broadcast address, such as loopback alone, cannot run
    // this check.
    if (broadcast.isNull())
        QSKIP("No network of this PC has a broadcast address.");
    QCOMPARE(unsigned(listenAddressFault(broadcast)), unsigned(VKR_SERVER_ADDRESS_NOT_LISTENABLE));
    // The same network's own address passes, so the refusal above comes from the broadcast address
    // and not from the network.
    QCOMPARE(unsigned(listenAddressFault(own)), unsigned(VKR_OK));
}

namespace {

QNetworkAddressEntry addressEntry(const QString &ip, int prefixLength, const QString &broadcast)
{
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(ip));
    entry.setPrefixLength(prefixLength);
    entry.setBroadcast(QHostAddress(broadcast));
    return entry;
}

} // namespace

// A network's broadcast address is refused, unless the PC also has it as
// its own address (a /32 whose broadcast is the address itself).
void ServerSettingsFaultTest::broadcastByTheNetworks_data()
{
    QTest::addColumn<QList<QNetworkAddressEntry>>("entries");
    QTest::addColumn<QString>("address");
    QTest::addColumn<unsigned>("fault");

    const unsigned ok = VKR_OK;
    const unsigned refused = VKR_SERVER_ADDRESS_NOT_LISTENABLE;
    // The loopback entry passes {} for its broadcast.
    const QNetworkAddressEntry loopback = addressEntry("127.0.0.1", 8, {});
    const QNetworkAddressEntry lan = addressEntry("192.168.1.20", 24, "192.168.1.255");
    const QNetworkAddressEntry hosted = addressEntry("10.9.9.9", 32, "10.9.9.9");
    QTest::newRow("a network's broadcast") << QList{loopback, lan} << "192.168.1.255" << refused;
    QTest::newRow("the network's own address") << QList{loopback, lan} << "192.168.1.20" << ok;
    // A /32 whose broadcast equals its own IP is accepted, because that address is also the PC's
    // own.
    QTest::newRow("/32 with its own address as broadcast") << QList{loopback, hosted} << "10.9.9.9" << ok;
    QTest::newRow("/32 beside another network") << QList{lan, hosted} << "10.9.9.9" << ok;
    QTest::newRow("another network's broadcast, an address of this PC")
        << QList{addressEntry("10.9.0.1", 16, "10.9.255.255"), addressEntry("10.9.255.255", 32, "10.9.255.255")}
        << "10.9.255.255" << ok;
    QTest::newRow("no network of this PC") << QList{loopback} << "192.168.1.255" << ok;
}

void ServerSettingsFaultTest::broadcastByTheNetworks()
{
    QFETCH(QList<QNetworkAddressEntry>, entries);
    QFETCH(QString, address);
    QFETCH(unsigned, fault);
    // The entries come from the row, so these cases stand for a PC's networks through the list
    // passed in.
    QCOMPARE(unsigned(listenAddressFault(QHostAddress(address), entries)), fault);
}

QTEST_APPLESS_MAIN(ServerSettingsFaultTest)
#include "tst_serversettingsfault.moc"
