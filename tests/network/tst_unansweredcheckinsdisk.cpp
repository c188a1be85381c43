#include <QTest>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/eventtype.h"
#include "network/unansweredcheckins.h"
#include "network/unansweredcheckinsfile.h"
#include "privatetmpfs.h"

// A station's unanswered check-ins on a data folder that is full or nearly
// so: the file holds every check-in or the ones it held, never none behind a
// success, and what could not be written is kept in memory and written at
// the next change. The small disk is a tmpfs of this process alone.

namespace {

QString tmpfsFolder;
QString tmpfsProblem;

std::vector<StoredCheckIn> checkIns(int count)
{
    std::vector<StoredCheckIn> stored;
    for (int i = 1; i <= count; ++i)
        stored.push_back({"E000" + std::to_string(i), VKR_EVENT_IN, 1700000000000 + i, "station-a"});
    return stored;
}

std::vector<std::string> employeesIn(const QString &path)
{
    std::vector<StoredCheckIn> stored;
    if (!readUnansweredCheckInsFile(path, &stored))
        return {"(unreadable)"};
    std::vector<std::string> ids;
    for (const StoredCheckIn &checkIn : stored)
        ids.push_back(checkIn.employeeId);
    return ids;
}

} // namespace

class UnansweredCheckInsDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void fourthCheckInOnAFullDisk_data();
    void fourthCheckInOnAFullDisk();
    void checkInNotWrittenIsWrittenAtTheNextChange();
};

void UnansweredCheckInsDiskTest::fourthCheckInOnAFullDisk_data()
{
    QTest::addColumn<int>("freeKilobytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("0 KB free") << 0 << false;
    QTest::newRow("4 KB free") << 4 << true;
    QTest::newRow("8 KB free") << 8 << true;
    QTest::newRow("16 KB free") << 16 << true;
}

void UnansweredCheckInsDiskTest::fourthCheckInOnAFullDisk()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QFETCH(int, freeKilobytes);
    QFETCH(bool, written);
    const QString folder = tmpfsFolder + QStringLiteral("/free-%1").arg(freeKilobytes);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/unanswered.json";
    QVERIFY(writeUnansweredCheckInsFile(path, checkIns(3)));

    const QString filler = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(filler, freeKilobytes));
    if (!written)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
    const bool told = writeUnansweredCheckInsFile(path, checkIns(4));
    QVERIFY(QFile::remove(filler));

    QCOMPARE(told, written);
    QCOMPARE(employeesIn(path).size(), std::size_t(written ? 4 : 3));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"unanswered.json"});
}

// The station keeps a check-in it could not write and writes it with the
// next one, once there is room: a restart then still finds both.
void UnansweredCheckInsDiskTest::checkInNotWrittenIsWrittenAtTheNextChange()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString folder = tmpfsFolder + "/retry";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/unanswered.json";
    UnansweredCheckIns station;
    station.keepInFile(path);
    station.remember("E0001", VKR_EVENT_IN);

    const QString filler = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(filler, 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write the unanswered check-ins")));
    station.remember("E0002", VKR_EVENT_OUT);
    QCOMPARE(station.typeOf("E0002"), std::optional<int>(VKR_EVENT_OUT));
    QVERIFY(QFile::remove(filler));

    station.remember("E0003", VKR_EVENT_IN);
    std::vector<std::string> ids = employeesIn(path);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (std::vector<std::string>{"E0001", "E0002", "E0003"}));

    UnansweredCheckIns restarted;
    restarted.keepInFile(path);
    QCOMPARE(restarted.typeOf("E0002"), std::optional<int>(VKR_EVENT_OUT));
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QCoreApplication, UnansweredCheckInsDiskTest>(argc, argv, "1m", &tmpfsFolder,
                                                                             &tmpfsProblem);
}

#include "tst_unansweredcheckinsdisk.moc"
