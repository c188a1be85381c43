/*
 * Tests how the settings globals are loaded from and saved to one INI file: loadSettings fills
 * each global from the file or its default, warning and falling back where a value would break
 * something, while saveSettings and saveAppSettings write them all back, keep other sections and
 * cope with pipes, links, unreadable files, read-only folders and unusable temporary folders.
 * init() reloads the defaults before every test and points settingsFilePath at an unused file
 * name, so each test starts from known globals and never shares a file. The clock guard is covered
 * through ResultApp and HashSave, and the autostart flag through the platform entry instead of the
 * file.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <atomic>
#include <limits>

#include <QDir>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>

#include <QTemporaryDir>
#include <QThread>

#include "core/clockguard.h"
#include "core/settings.h"
#include "filemodes.h"
#include "pipewait.h"
#include "rawsettings.h"
#include "platform/autostart.h"

namespace {

// HashSave's default: SHA-256 of "0".
const char zeroDigest[] = "5feceb66ffc86f38d952786c6d696c79c2dbc239dd4e91b46729d73a27fb57e9";

// The globals by key, as the file would give them back.
QVariantMap currentValues()
{
    // Keys match the names in the file and std::string globals become QString, so the map compares
    // directly with fileDefaults and with values QSettings reads back.
    return {
        {"UsingShift", usingShift},
        {"ShowWarningIrisEnroll", showWarningIrisEnroll},
        {"CameraAlwayOn", cameraAlwayOn},
        {"AllowSystemClockChange", allowSystemClockChange},
        {"RequireAdminValidSystemTime", requireAdminValidSystemTime},
        {"PlaySound", playSound},
        {"CameraOnPeriod", cameraOnPeriod},
        {"CameraStopTimeout", cameraStopTimeout},
        {"MessageWelcomeTimeout", messageWelcomeTimeout},
        {"ShowBulletinTimeout", showBulletinTimeout},
        {"ResultApp", resultApp},
        {"ServerPort", serverPort},
        {"AppMode", appMode},
        {"OvertimeType", overtimeType},
        {"WeeklyOvertime", weeklyOvertime},
        {"DatabaseFullPath", QString::fromStdString(databaseFullPath)},
        {"HashSave", QString::fromStdString(hashSave)},
        {"ServerAddress", serverAddress},
        {"DailyOvertime", dailyOvertime},
        {"CameraPeriodStart", cameraPeriodStart},
        {"CameraPeriodEnd", cameraPeriodEnd},
        {"Language", language},
    };
}

// What a load of a missing file leaves in the globals, and so the state every test starts from
// after init().
QVariantMap fileDefaults()
{
    return {
        {"UsingShift", false},
        {"ShowWarningIrisEnroll", true},
        {"CameraAlwayOn", true},
        {"AllowSystemClockChange", false},
        {"RequireAdminValidSystemTime", false},
        {"PlaySound", true},
        {"CameraOnPeriod", false},
        {"CameraStopTimeout", 5},
        {"MessageWelcomeTimeout", 5},
        {"ShowBulletinTimeout", 5},
        {"ResultApp", 0},
        {"ServerPort", 50001},
        {"AppMode", 0},
        {"OvertimeType", 0},
        {"WeeklyOvertime", 0},
        {"DatabaseFullPath", QString()},
        {"HashSave", QString::fromLatin1(zeroDigest)},
        {"ServerAddress", QString()},
        {"DailyOvertime", QStringLiteral("8, 8, 8, 8, 8, 8, 8")},
        {"CameraPeriodStart", QTime(9, 0)},
        {"CameraPeriodEnd", QTime(18, 30)},
        {"Language", QStringLiteral("system")},
    };
}

// Compares the key lists first so a missing or extra key fails on its own, then each value with
// the key as the message; a failure here ends only this helper, but the test is already marked
// failed.
void compareMaps(const QVariantMap &actual, const QVariantMap &expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
}

} // namespace

// Each test sets the globals directly, then loads or saves and checks the globals or the bytes of
// the file.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startValuesBeforeFirstLoad();
    void init();
    void missingFileLoadsDefaults();
    void firstSaveWritesAllKeysWithDefaults();
    void valuesRoundTrip();
    void loadConvertsWithoutChecks_data();
    void loadConvertsWithoutChecks();
    void unknownModeReadAsStandAlone_data();
    void unknownModeReadAsStandAlone();
    void numericSettingOutsideRangeReadAsDefault_data();
    void numericSettingOutsideRangeReadAsDefault();
    void valueThatBreaksSomethingReadsAsDefault_data();
    void valueThatBreaksSomethingReadsAsDefault();
    void pipeAtTheSettingsFileStopsNothing_data();
    void pipeAtTheSettingsFileStopsNothing();
    void settingsFileThatCannotBeReadIsNotWrittenOver();
    void settingsAreReadWhateverTheTemporaryFolder_data();
    void settingsAreReadWhateverTheTemporaryFolder();
    void saveNeedsNoTemporaryFolderAndTellsWhyItFails_data();
    void saveNeedsNoTemporaryFolderAndTellsWhyItFails();
    void handEditedFileIsSavedWhole_data();
    void handEditedFileIsSavedWhole();
    void saveThroughALinkReplacesOnlyAFile_data();
    void saveThroughALinkReplacesOnlyAFile();
    void autoStartComesFromEntryOnly();
    void saveAppSettingsSharesTheFile();
    void clockGuard_data();
    void clockGuard();
    void clockGuardFromHandEditedFile();
    void storedClockOffsetSurvivesConcurrentSaves();
    void loadAppSettingsKeepsLanguageList();

private:
    // Holds every settings file the tests make, and the configuration folder XDG_CONFIG_HOME is
    // pointed at.
    QTemporaryDir m_dir;
    // Counter behind freshPath: the first call gives settings1.ini, the next settings2.ini, so no
    // two tests or rows reuse a file.
    int m_fileNumber = 0;
    // Taken before anything loads; init() loads before every test.
    QVariantMap m_startValues;
    // Captured in initTestCase and checked by startValuesBeforeFirstLoad.
    bool m_startAutoStart = false;
    bool m_startListsEmpty = false;
    QString freshPath() { return m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_fileNumber)); }
};

void SettingsTest::initTestCase()
{
    m_startValues = currentValues();
    m_startAutoStart = autoStart;
    m_startListsEmpty = settingsFilePath.empty() && languageList.isEmpty();
    QVERIFY(m_dir.isValid());
    // XDG_CONFIG_HOME, the standard base of per-user configuration, is moved into m_dir so nothing
    // the tests create there reaches the real folder; the umask of 022 set next leaves group write
    // off a plain create, so the 0660 the save tests expect can only come from the save setting
    // the mode.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    ::umask(022);
}

// The globals' initial values are not all file defaults: CameraOnPeriod starts true and
// WeeklyOvertime at 40 until the first load replaces them, and autoStart starts true.
void SettingsTest::startValuesBeforeFirstLoad()
{
    QVariantMap expected = fileDefaults();
    expected["CameraOnPeriod"] = true;
    expected["WeeklyOvertime"] = 40;
    compareMaps(m_startValues, expected);
    QVERIFY(m_startAutoStart);
    QVERIFY(m_startListsEmpty);
}

void SettingsTest::init()
{
    // Each case starts from the defaults. A separate file per case keeps
    // QSettings' per-process cache of a file out of the way.
    loadSettings(m_dir.filePath("never-written.ini").toStdString());
    settingsFilePath = freshPath().toStdString();
}

void SettingsTest::missingFileLoadsDefaults()
{
    // Every global touched here is first moved off its default, so the load has to set each one
    // rather than leave defaults standing.
    usingShift = true;
    serverPort = 1;
    language = "de";
    // A digest that does not match ResultApp 0 would flag the clock if kept; after the load the
    // flag must be off.
    hashSave = clockOffsetDigest(7);
    loadSettings(m_dir.filePath("missing.ini").toStdString());
    compareMaps(currentValues(), fileDefaults());
    QVERIFY(!autoStart);
    QVERIFY(!isClockChangeFlagged());
}

void SettingsTest::firstSaveWritesAllKeysWithDefaults()
{
    const QString path = QString::fromStdString(settingsFilePath);
    QVERIFY(!QFileInfo::exists(path));
    // saveAppSettings writes to settingsFilePath, which init() set to a name not yet used.
    saveAppSettings();

    const QSettings reader(path, QSettings::IniFormat);
    QCOMPARE(reader.status(), QSettings::NoError);
    // All keys sit in [General], so QSettings reports no child groups.
    QVERIFY(reader.childGroups().isEmpty());
    QVariantMap fromFile;
    for (const QString &key : reader.allKeys())
        fromFile[key] = reader.value(key);
    // 22 is the number of keys in fileDefaults, so no key is missing or extra.
    QCOMPARE(fromFile.size(), 22);
    // Booleans and numbers read back as text from an INI file.
    fromFile["CameraPeriodStart"] = fromFile["CameraPeriodStart"].toTime();
    fromFile["CameraPeriodEnd"] = fromFile["CameraPeriodEnd"].toTime();
    QVariantMap expected;
    const QVariantMap defaults = fileDefaults();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        expected[it.key()] = it.value().typeId() == QMetaType::QTime ? it.value() : QVariant(it.value().toString());
    compareMaps(fromFile, expected);

    const QByteArray raw = readAll(path);
    QVERIFY(raw.startsWith("[General]\n"));
    QCOMPARE(raw.count('['), 1);
    QCOMPARE(rawValue(raw, "UsingShift"), QByteArray("false"));
    QCOMPARE(rawValue(raw, "PlaySound"), QByteArray("true"));
    QCOMPARE(rawValue(raw, "ServerPort"), QByteArray("50001"));
    QCOMPARE(rawValue(raw, "HashSave"), QByteArray(zeroDigest));
    // QSettings quotes a value holding commas, since an unquoted comma would read back as a list.
    QCOMPARE(rawValue(raw, "DailyOvertime"), QByteArray("\"8, 8, 8, 8, 8, 8, 8\""));
    QCOMPARE(rawValue(raw, "Language"), QByteArray("system"));
    // A QTime is stored in QSettings' @Variant(...) form, which a reader other than QSettings
    // would not take as a time.
    QVERIFY(rawValue(raw, "CameraPeriodStart").startsWith("@Variant("));
    // utoStart matches the key whether written AutoStart or autoStart: the flag is not written to
    // the file.
    QVERIFY(!raw.contains("utoStart"));
}

void SettingsTest::valuesRoundTrip()
{
    usingShift = true;
    showWarningIrisEnroll = false;
    cameraAlwayOn = false;
    allowSystemClockChange = true;
    requireAdminValidSystemTime = true;
    playSound = false;
    cameraOnPeriod = true;
    cameraStopTimeout = 17;
    messageWelcomeTimeout = 9;
    showBulletinTimeout = 60;
    // -86400000 is minus one day in milliseconds; a negative offset must survive the text round
    // trip together with its digest.
    resultApp = -86400000;
    serverPort = 6000;
    appMode = 2;
    overtimeType = 3;
    weeklyOvertime = 38;
    // A path with non-ASCII UTF-8, an equals sign and a semicolon, characters an INI writer has to
    // escape or quote.
    databaseFullPath = "/srv/Zeiterfassung f\xc3\xbcr B\xc3\xbcro/a=b;c.sqlite";
    hashSave = clockOffsetDigest(-86400000);
    serverAddress = "192.168.1.20";
    dailyOvertime = "8.50, 8.00, 8.00, 8.00, 6.00, 0.00, 0.00";
    cameraPeriodStart = QTime(6, 15, 30);
    cameraPeriodEnd = QTime(23, 59, 59);
    language = "zh_CN";
    const QVariantMap saved = currentValues();

    saveSettings(settingsFilePath);
    // Loading a missing file between save and load resets every global to its default, so the
    // final comparison proves each value came from the file.
    loadSettings(m_dir.filePath("missing.ini").toStdString());
    loadSettings(settingsFilePath);

    compareMaps(currentValues(), saved);
}

void SettingsTest::loadConvertsWithoutChecks_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    // No range check on the port: 70000 is kept although ports stop at 65535.
    QTest::newRow("port beyond 16 bits kept") << QByteArray("ServerPort=70000") << "ServerPort" << QVariant(70000);
    // Text that is no number reads as 0, not as the default 50001.
    QTest::newRow("port not a number") << QByteArray("ServerPort=abc") << "ServerPort" << QVariant(0);
    QTest::newRow("empty port") << QByteArray("ServerPort=") << "ServerPort" << QVariant(0);
    // Not wrapped round to 55181, a port the server would listen on.
    QTest::newRow("port beyond int") << QByteArray("ServerPort=4295022477") << "ServerPort" << QVariant(0);
    QTest::newRow("bool as text") << QByteArray("UsingShift=true") << "UsingShift" << QVariant(true);
    // QVariant turns any text other than empty, "0" or "false" into true, so maybe gives true and
    // 0 gives false.
    QTest::newRow("bool not a bool") << QByteArray("PlaySound=maybe") << "PlaySound" << QVariant(true);
    QTest::newRow("bool zero") << QByteArray("PlaySound=0") << "PlaySound" << QVariant(false);
    // A time written as plain text is accepted as well as the @Variant form the save writes.
    QTest::newRow("time as plain text") << QByteArray("CameraPeriodEnd=17:45:00") << "CameraPeriodEnd" << QVariant(QTime(17, 45));
    // Only [General] is read: a ServerPort in [Other] leaves the default 50001.
    QTest::newRow("key in a group is not read") << QByteArray("[Other]\nServerPort=1") << "ServerPort" << QVariant(50001);
}

void SettingsTest::loadConvertsWithoutChecks()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    const QString path = freshPath();
    // Each row gets its own fresh file holding only its raw line, so nothing of an earlier row is
    // cached or left behind.
    QVERIFY(writeAll(path, line + "\n"));
    loadSettings(path.toStdString());
    QCOMPARE(currentValues().value(key), expected);
}

void SettingsTest::unknownModeReadAsStandAlone_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("logged");
    QTest::newRow("hand-edited 7") << QByteArray("AppMode=7") << 0 << true;
    QTest::newRow("one past client") << QByteArray("AppMode=3") << 0 << true;
    QTest::newRow("negative") << QByteArray("AppMode=-1") << 0 << true;
    QTest::newRow("client kept") << QByteArray("AppMode=2") << 2 << false;
    QTest::newRow("server kept") << QByteArray("AppMode=1") << 1 << false;
    QTest::newRow("not a number") << QByteArray("AppMode=client") << 0 << true;
    // 4294967297 is 2^32 + 1; cut to 32 bits it would be 1, the server mode, so the whole value
    // has to be rejected.
    QTest::newRow("beyond int, not wrapped round to server") << QByteArray("AppMode=4294967297") << 0 << true;
}

// A mode outside 0-2 would set up no data service at all: it is read as
// stand-alone, and the log says so.
void SettingsTest::unknownModeReadAsStandAlone()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QFETCH(bool, logged);
    const QString path = freshPath();
    QVERIFY(writeAll(path, line + "\n"));
    // ignoreMessage consumes exactly the expected warning, and failOnWarning with a pattern
    // matching everything fails the row on any other, so rows that keep their value must log
    // nothing.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("AppMode=\\S+ is no known mode.*stand-alone")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    loadSettings(path.toStdString());
    // appMode is read under settingsMutex, the lock the concurrent-save test also takes around its
    // serverPort writes.
    std::lock_guard lock(settingsMutex());
    QCOMPARE(appMode, expected);
}

void SettingsTest::numericSettingOutsideRangeReadAsDefault_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("warning"); // empty: none
    // The lowest and highest values kept as stored, and the value used outside them.
    struct Range
    {
        const char *key;
        int minimum;
        int maximum;
        int defaultValue;
    };
    // 2147483647 / 1000 = 2147483, the most whole seconds whose milliseconds still fit in an int.
    const int mostSeconds = std::numeric_limits<int>::max() / 1000;
    // 2147483647 / 60000 = 35791, the same limit for a time-out given in minutes.
    const int mostMinutes = std::numeric_limits<int>::max() / 60000;
    for (const Range &range : {Range{"MessageWelcomeTimeout", 1, mostSeconds, 5},
                               Range{"ShowBulletinTimeout", 1, mostSeconds, 5},
                               Range{"CameraStopTimeout", 1, mostMinutes, 5},
                               Range{"WeeklyOvertime", 0, std::numeric_limits<int>::max(), 0},
                               Range{"OvertimeType", 0, 3, 0}}) {
        const QByteArray key(range.key);
        // The expected warning names key, bounds and default, for example "OvertimeType=.* is
        // outside 0-3; using 0".
        const QString warning = QStringLiteral("%1=.* is outside %2-%3; using %4")
                                    .arg(QString::fromLatin1(key))
                                    .arg(range.minimum)
                                    .arg(range.maximum)
                                    .arg(range.defaultValue);
        // Names each row after key and case, such as "ShowBulletinTimeout empty", and puts the key
        // into the first column.
        const auto row = [&key](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", key.constData(), name) << key;
        };
        // Takes qint64 so one past the highest can be formed for WeeklyOvertime, whose highest is
        // the int maximum, without overflow.
        const auto number = [](qint64 value) { return QByteArray::number(value); };
        // Eight rows for each of the five keys, 40 in all; only the two kept rows expect no
        // warning.
        row("lowest kept") << number(range.minimum) << range.minimum << QString();
        row("highest kept") << number(range.maximum) << range.maximum << QString();
        row("one below lowest") << number(range.minimum - 1) << range.defaultValue << warning;
        row("negative") << QByteArray("-5") << range.defaultValue << warning;
        row("one past highest") << number(qint64(range.maximum) + 1) << range.defaultValue << warning;
        // 99999999999 does not fit an int and falls back like any other bad value instead of
        // wrapping.
        row("beyond int") << QByteArray("99999999999") << range.defaultValue << warning;
        row("not a number") << QByteArray("soon") << range.defaultValue << warning;
        row("empty") << QByteArray("") << range.defaultValue << warning;
    }
    // Values the settings editor would not offer, which work as stored.
    QTest::newRow("CameraStopTimeout of 500 minutes kept")
        << QByteArray("CameraStopTimeout") << QByteArray("500") << 500 << QString();
    QTest::newRow("WeeklyOvertime of 120 hours kept") << QByteArray("WeeklyOvertime") << QByteArray("120") << 120
                                                      << QString();
    QTest::newRow("MessageWelcomeTimeout of 90 seconds kept") << QByteArray("MessageWelcomeTimeout")
                                                              << QByteArray("90") << 90 << QString();
}

// A number that would break something (a time-out that ends at once or
// past what its timer holds, negative hours, a code the program does not
// know) reads as its default, with a warning naming the key; a number that
// works is kept as stored; another setting is left alone.
void SettingsTest::numericSettingOutsideRangeReadAsDefault()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QFETCH(QString, warning);
    // A second setting, at 7 and in range, shows that the fallback touches only the bad key; it is
    // MessageWelcomeTimeout unless that is the key under test, then ShowBulletinTimeout.
    const QByteArray other = key == "MessageWelcomeTimeout" ? "ShowBulletinTimeout" : "MessageWelcomeTimeout";
    const QString path = freshPath();
    QVERIFY(writeAll(path, key + '=' + value + '\n' + other + "=7\n"));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    loadSettings(path.toStdString());
    std::lock_guard lock(settingsMutex());
    const QVariantMap loaded = currentValues();
    // toInt makes the loaded variant comparable with the expected int whatever type the global
    // has.
    QCOMPARE(loaded.value(QString::fromLatin1(key)).toInt(), expected);
    QCOMPARE(loaded.value(QString::fromLatin1(other)).toInt(), 7);
}

void SettingsTest::valueThatBreaksSomethingReadsAsDefault_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning"); // empty: none
    // DailyOvertime holds seven comma-separated hour counts; one negative or non-numeric entry
    // makes the whole text fall back to the default of seven eights.
    const QString daily = QStringLiteral("DailyOvertime=.* holds no hours");
    const QString noTime = QStringLiteral("is no time of day");
    QTest::newRow("negative daily hours") << QByteArray("DailyOvertime=\"-5, 8, 8, 8, 8, 8, 8\"") << "DailyOvertime"
                                          << QVariant("8, 8, 8, 8, 8, 8, 8") << daily;
    QTest::newRow("daily hours that are no number") << QByteArray("DailyOvertime=\"8, 8, eight, 8, 8, 8, 8\"")
                                                    << "DailyOvertime" << QVariant("8, 8, 8, 8, 8, 8, 8") << daily;
    // Fractional hours such as 7.5 and whole days of zero hours are kept as written.
    QTest::newRow("daily hours kept") << QByteArray("DailyOvertime=\"7.5, 8, 8, 8, 6, 0, 0\"") << "DailyOvertime"
                                      << QVariant("7.5, 8, 8, 8, 6, 0, 0") << QString();
    QTest::newRow("period start that is no time") << QByteArray("CameraPeriodStart=soon") << "CameraPeriodStart"
                                                  << QVariant(QTime(9, 0)) << noTime;
    // Hour 25 and minute 70 make no time of day, so the end falls back to 18:30.
    QTest::newRow("period end past midnight") << QByteArray("CameraPeriodEnd=25:70:00") << "CameraPeriodEnd"
                                              << QVariant(QTime(18, 30)) << noTime;
    QTest::newRow("period end kept") << QByteArray("CameraPeriodEnd=17:45:00") << "CameraPeriodEnd"
                                     << QVariant(QTime(17, 45)) << QString();
}

// A text that would count hours as overtime that are none, or a time that
// is no time, reads as its default with a warning, and is not saved back.
void SettingsTest::valueThatBreaksSomethingReadsAsDefault()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    const QString path = freshPath();
    QVERIFY(writeAll(path, line + "\n"));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    loadSettings(path.toStdString());
    std::lock_guard lock(settingsMutex());
    QCOMPARE(currentValues().value(key), expected);
}

void SettingsTest::pipeAtTheSettingsFileStopsNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("load") << "load";
    QTest::newRow("save") << "save";
}

// Anybody of the data folder's group can put a pipe at the file's name: the
// load reads it as a missing file at once, the save puts the file in its
// place, neither waits for a writer.
void SettingsTest::pipeAtTheSettingsFileStopsNothing()
{
    QFETCH(QString, operation);
    const QString path = freshPath();
    // mkfifo puts a pipe at the file name; under POSIX opening a pipe to read waits for a writer,
    // so a load that opened it the usual way would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    // 1 is what a load must replace with 50001 and what a save must write.
    serverPort = 1;
    if (operation == "load")
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot be read .*reading it as missing")));
    const bool ended = endsWithoutAWriter(path, [&] {
        if (operation == "load")
            loadSettings(path.toStdString());
        else
            saveSettings(path.toStdString());
    });
    QVERIFY2(ended, "it waited for a writer");
    // After a load the pipe counts as a missing file, so every global is back at its default.
    if (operation == "load") {
        compareMaps(currentValues(), fileDefaults());
        return;
    }
    // After a save the pipe is gone and a regular file holds the saved port.
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("ServerPort").toInt(), 1);
}

// A settings file this user may not read holds values that a save of the
// defaults read in its stead would lose: it is left as it is.
void SettingsTest::settingsFileThatCannotBeReadIsNotWrittenOver()
{
    const QString path = freshPath();
    QVERIFY(writeAll(path, "ServerPort=4242\n"));
    // Write permission only: the file exists but its owner cannot read it.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    FileModesEnforced asAnyUser;
    QFile probe(path);
    // A process that reads it anyway, root for one, cannot show the case, so it is skipped.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this process reads a file without read permission");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read .*not written")));
    serverPort = 1;
    saveSettings(path.toStdString());
    // Read permission is given back only to look at the file: it still holds 4242, not the 1 the
    // save had.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("ServerPort").toInt(), 4242);
}

void SettingsTest::settingsAreReadWhateverTheTemporaryFolder_data()
{
    QTest::addColumn<QString>("temporaryFolder");
    QTest::newRow("a folder this user may not write") << "read-only";
    QTest::newRow("a file, not a folder") << "a-file";
}

// Nothing is made beside the file to read it: a temporary folder in which
// nothing can be made (full, missing, not writable) changes no value.
void SettingsTest::settingsAreReadWhateverTheTemporaryFolder()
{
    QFETCH(QString, temporaryFolder);
    const QString path = freshPath();
    serverPort = 4242;
    appMode = 2;
    databaseFullPath = "/srv/company.sqlite";
    saveSettings(path.toStdString());
    // Resets the globals so the three values checked at the end can only come from the load below.
    loadSettings(m_dir.filePath("never-written.ini").toStdString());
    // a-file is a plain file and read-only a folder without write permission; each row points
    // TMPDIR at one of them.
    QVERIFY(writeAll(m_dir.filePath("a-file"), "x"));
    QVERIFY(QDir(m_dir.path()).mkpath("read-only"));
    QVERIFY(QFile::setPermissions(m_dir.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));

    const QByteArray previous = qgetenv("TMPDIR");
    // TMPDIR names the temporary folder on POSIX systems and for Qt; it is restored right after
    // the load so later tests use the usual one.
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(temporaryFolder)));
    {
        FileModesEnforced asAnyUser;
        loadSettings(path.toStdString());
    }
    qputenv("TMPDIR", previous);

    QCOMPARE(serverPort, 4242);
    QCOMPARE(appMode, 2);
    QCOMPARE(databaseFullPath, std::string("/srv/company.sqlite"));
}

void SettingsTest::saveNeedsNoTemporaryFolderAndTellsWhyItFails_data()
{
    // Per row: where TMPDIR points (empty keeps it), whether the settings folder stays writable,
    // whether a file exists before the save, and whether this save writes.
    QTest::addColumn<QString>("temporaryFolder");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("written");
    QTest::newRow("temporary folder a file") << "a-file" << true << true << true;
    QTest::newRow("temporary folder not writable, no file yet") << "read-only" << true << false << true;
    // With the folder read-only but the file present and TMPDIR usable, the file is written in
    // place.
    QTest::newRow("read-only folder, its file written in place") << "" << false << true << true;
    // With TMPDIR a plain file as well, this save writes nothing.
    QTest::newRow("read-only folder, temporary folder a file") << "a-file" << false << true << false;
    // Nothing exists and nothing can be made in the folder, so the save fails and the folder stays
    // empty.
    QTest::newRow("read-only folder without the file") << "" << false << false << false;
}

// The new file is made beside the settings file: the temporary folder is
// needed only where nothing can be made there. A save that writes nothing
// says why and leaves the file as it was.
void SettingsTest::saveNeedsNoTemporaryFolderAndTellsWhyItFails()
{
    QFETCH(QString, temporaryFolder);
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileThere);
    QFETCH(bool, written);
    // A folder of its own per row, so the permission changes below touch nothing else.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("settings.ini");
    serverPort = 4242;
    if (fileThere) {
        // An empty string from saveSettings means success; anything else is the reason it failed.
        QCOMPARE(saveSettings(path.toStdString()), QString());
        // The appended [Other] section must come through any save that writes.
        QVERIFY(writeAll(path, readAll(path) + "[Other]\nKept=yes\n"));
    }
    const QByteArray before = readAll(path);
    QVERIFY(writeAll(m_dir.filePath("a-file"), "x"));
    QVERIFY(QDir(m_dir.path()).mkpath("read-only"));
    QVERIFY(QFile::setPermissions(m_dir.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));

    const QByteArray previous = qgetenv("TMPDIR");
    if (!temporaryFolder.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(temporaryFolder)));
    // A new port that a written file must show and a failed save must leave out.
    serverPort = 50002;
    QString failure;
    {
        FileModesEnforced asAnyUser;
        if (!written)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        failure = saveSettings(path.toStdString());
    }
    qputenv("TMPDIR", previous);
    // Write permission is given back before the checks and before QTemporaryDir removes the
    // folder.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(failure.isEmpty(), written);
    // Listing hidden and system entries as well shows that no temporary file was left beside
    // settings.ini.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (fileThere || written) ? QStringList{"settings.ini"} : QStringList());
    if (!written) {
        QVERIFY2(failure.contains(path), qPrintable(failure));
        QCOMPARE(readAll(path), before);
        return;
    }
    QCOMPARE(rawValue(readAll(path), "ServerPort"), QByteArray("50002"));
    // A file that was there keeps its other section; one made by this save gets mode 0660 even
    // under umask 022.
    if (fileThere)
        QVERIFY(readAll(path).contains("[Other]\nKept=yes"));
    else
        QCOMPARE(modeOf(path), mode_t(0660));
}

void SettingsTest::handEditedFileIsSavedWhole_data()
{
    QTest::addColumn<QByteArray>("edited");
    // The line edited by hand that the save leaves out.
    QTest::addColumn<QByteArray>("dropped");
    // The route a save takes: beside leaves TMPDIR and the folder as they are, formatted beside
    // points TMPDIR at a plain file, in place makes the folder read-only.
    QTest::addColumn<QString>("route");
    const QByteArray clean = "[General]\nServerPort=4242\nLanguage=de\n\n[Other]\nKept=yes\n";
    const QByteArray withoutEquals = "[General]\nServerPort=4242\nLanguage de\n\n[Other]\nKept=yes\n";
    // Keys before any header belong to [General] for QSettings; the [Printing] section holds only
    // a line without =.
    const QByteArray aloneInSection = "ServerPort=4242\n\n[Other]\nKept=yes\n\n[Printing]\nMargins\n";
    const QByteArray hashComment = "# set by the installer\nServerPort=4242\n\n[Other]\nKept=yes\n";
    // As a write in place that a kill stopped left it, before it padded.
    const QByteArray tornTail = "ServerPort=4242\n\n[Other]\nKept=yes\nDailyOvert";
    QTest::newRow("clean file") << clean << QByteArray() << "beside";
    QTest::newRow("a line without =") << withoutEquals << QByteArray("Language de") << "beside";
    QTest::newRow("a key alone in another section") << aloneInSection << QByteArray("Margins") << "beside";
    QTest::newRow("a # comment") << hashComment << QByteArray("# set by the installer") << "beside";
    QTest::newRow("a torn last line") << tornTail << QByteArray("DailyOvert") << "beside";
    QTest::newRow("clean file, formatted beside") << clean << QByteArray() << "formatted beside";
    QTest::newRow("a line without =, formatted beside") << withoutEquals << QByteArray("Language de")
                                                         << "formatted beside";
    QTest::newRow("a key alone, formatted beside") << aloneInSection << QByteArray("Margins") << "formatted beside";
    QTest::newRow("clean file, in place") << clean << QByteArray() << "in place";
    QTest::newRow("a line without =, in place") << withoutEquals << QByteArray("Language de") << "in place";
    QTest::newRow("a torn last line, in place") << tornTail << QByteArray("DailyOvert") << "in place";
    // Longer than the new content: cut to its length, nothing of the old behind it.
    const QByteArray longComment = "; " + QByteArray(3000, 'x');
    QTest::newRow("a long comment, in place") << longComment + "\n" + clean << longComment << "in place";
}

// A line QSettings cannot read in a settings file edited by hand stops no
// save, on each route a save takes (formatted in the temporary folder or,
// where that has no room, beside the file; written in place where nothing
// can be made beside it): the settings are written whole, the unreadable
// line is left out as QSettings leaves it, the other sections stay, and the
// next save finds nothing in its way.
void SettingsTest::handEditedFileIsSavedWhole()
{
    QFETCH(QByteArray, edited);
    QFETCH(QByteArray, dropped);
    QFETCH(QString, route);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("settings.ini");
    QVERIFY(writeAll(path, edited));
    QVERIFY(writeAll(m_dir.filePath("a-file"), "x"));
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    if (route == "formatted beside")
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("a-file")));
    if (route == "in place")
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));

    // Any "cannot be written" warning fails the row: every route here has to succeed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot be written")));
    QString failures[2];
    {
        FileModesEnforced asAnyUser;
        // Two saves in a row: the second meets the file the first wrote, which must not stand in
        // its way.
        serverPort = 50002;
        failures[0] = saveSettings(path.toStdString());
        serverPort = 50003;
        failures[1] = saveSettings(path.toStdString());
    }
    qputenv("TMPDIR", previousTemporary);
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(failures[0], QString());
    QCOMPARE(failures[1], QString());
    const QByteArray after = readAll(path);
    QCOMPARE(rawValue(after, "ServerPort"), QByteArray("50003"));
    // The save writes the globals, not what the file held: Language is the global's value after
    // init(), not de from the edited file.
    QCOMPARE(rawValue(after, "Language"), language.toUtf8());
    QCOMPARE(rawValue(after, "DailyOvertime"), QByteArray("\"8, 8, 8, 8, 8, 8, 8\""));
    QVERIFY2(after.contains("[Other]\nKept=yes\n"), after.constData());
    if (!dropped.isEmpty())
        QVERIFY2(!after.split('\n').contains(dropped), after.constData());
    QVERIFY(!after.endsWith("\n\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"settings.ini"});
    // QSettings reads the result without a format error.
    QSettings reread(path, QSettings::IniFormat);
    QCOMPARE(reread.status(), QSettings::NoError);
}

void SettingsTest::saveThroughALinkReplacesOnlyAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("link to a pipe") << "pipe" << false;
    QTest::newRow("link to a socket") << "socket" << false;
    QTest::newRow("link to a file") << "file" << true;
    QTest::newRow("link to nothing") << "nothing" << true;
}

// A save writes at a link's end: a regular file or nothing there takes the
// settings, anything else (a pipe, a device, a socket) stays as it is.
void SettingsTest::saveThroughALinkReplacesOnlyAFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    QTemporaryDir elsewhere;
    const QString end = elsewhere.filePath("end");
    const QByteArray endName = QFile::encodeName(end);
    int socketFd = -1;
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(endName.constData(), 0666), 0);
    } else if (kind == "socket") {
        // Binding a Unix socket to a path creates a socket file there.
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The address is zeroed and the name must be shorter than sun_path, so the copied name
        // keeps a terminating zero.
        QVERIFY(endName.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, endName.constData(), size_t(endName.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == "file") {
        QVERIFY(writeAll(end, "ServerPort=4242\n"));
    }
    const QString path = freshPath();
    // path is a link to end, which lies in another folder.
    QVERIFY(QFile::link(end, path));
    if (!written)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is a link to something that is not a "
                                                                             "regular file; not written")));
    serverPort = 1;
    const bool ended = endsWithoutAWriter(end, [&] { saveSettings(path.toStdString()); });
    // The socket is closed only after the save, so the socket file is in place while saving.
    if (socketFd >= 0)
        ::close(socketFd);

    QVERIFY2(ended, "it waited for a writer");
    // The link itself survives: the save writes at its end, not over the link.
    QVERIFY(QFileInfo(path).isSymLink());
    struct stat info = {};
    QCOMPARE(::stat(endName.constData(), &info), 0);
    // end is a regular file exactly when the row expects the save to write; in the nothing row the
    // save created it.
    QCOMPARE(S_ISREG(info.st_mode), written);
    if (written)
        QCOMPARE(QSettings(end, QSettings::IniFormat).value("ServerPort").toInt(), 1);
}

void SettingsTest::autoStartComesFromEntryOnly()
{
    // autoStart is not kept in the file: a save with it true makes no entry, a load sets it from
    // whether the entry exists, and a save with it false leaves an existing entry in place.
    QVERIFY(!autoStart);
    autoStart = true;
    saveSettings(settingsFilePath);
    QVERIFY(!queryAutoStartEntry());
    loadSettings(settingsFilePath);
    QVERIFY(!autoStart);

    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));
    loadSettings(settingsFilePath);
    QVERIFY(autoStart);
    autoStart = false;
    saveSettings(settingsFilePath);
    QVERIFY(queryAutoStartEntry());

    // removeAutoStartEntry returns an empty string on success, as saveSettings does.
    QCOMPARE(removeAutoStartEntry(), QString());
    loadSettings(settingsFilePath);
    QVERIFY(!autoStart);
}

void SettingsTest::saveAppSettingsSharesTheFile()
{
    const QString path = QString::fromStdString(settingsFilePath);
    saveAppSettings();
    QCOMPARE(modeOf(path), mode_t(0660));

    // An existing file with world bits loses them at the next save.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    serverPort = 50002;
    saveAppSettings();
    QCOMPARE(modeOf(path), mode_t(0660));
}

void SettingsTest::clockGuard_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QByteArray>("digest");
    QTest::addColumn<bool>("flagged");
    // In these rows the guard flags unless clock changes are allowed or ResultApp is 0 with
    // exactly the zero digest: a nonzero shift flags even with its own digest, and the digest is
    // compared as given, so capitals flag.
    const QByteArray zero(zeroDigest);
    const QByteArray five = QByteArray::fromStdString(clockOffsetDigest(5));
    QTest::newRow("defaults") << false << 0 << zero << false;
    QTest::newRow("shift noted, old digest") << false << 5 << zero << true;
    QTest::newRow("shift noted with its digest") << false << 5 << five << true;
    QTest::newRow("negative shift with its digest") << false << -3000
                                                    << QByteArray::fromStdString(clockOffsetDigest(-3000)) << true;
    QTest::newRow("shift wiped, digest kept") << false << 0 << five << true;
    QTest::newRow("digest missing") << false << 0 << QByteArray() << true;
    QTest::newRow("digest in capitals") << false << 0 << zero.toUpper() << true;
    QTest::newRow("allowed, shift noted") << true << 5 << zero << false;
    // With changes allowed even a digest of no hex at all does not flag.
    QTest::newRow("allowed, digest wrong") << true << 0 << QByteArray("garbage") << false;
}

void SettingsTest::clockGuard()
{
    QFETCH(bool, allowed);
    QFETCH(int, shift);
    QFETCH(QByteArray, digest);
    QFETCH(bool, flagged);
    // Sets the three globals directly, with no file involved, so only isClockChangeFlagged is
    // under test.
    allowSystemClockChange = allowed;
    resultApp = shift;
    hashSave = digest.toStdString();
    QCOMPARE(isClockChangeFlagged(), flagged);
}

void SettingsTest::clockGuardFromHandEditedFile()
{
    saveAppSettings();
    const QByteArray saved = readAll(QString::fromStdString(settingsFilePath));
    QVERIFY(saved.contains("\nResultApp=0\n"));

    QString edited = freshPath();
    // ResultApp changed by hand from 0 to 5 without its digest flags the clock.
    QVERIFY(writeAll(edited, QByteArray(saved).replace("\nResultApp=0\n", "\nResultApp=5\n")));
    loadSettings(edited.toStdString());
    QVERIFY(isClockChangeFlagged());

    edited = freshPath();
    // The unchanged file, under a fresh name, does not.
    QVERIFY(writeAll(edited, saved));
    loadSettings(edited.toStdString());
    QVERIFY(!isClockChangeFlagged());

    // The clock watch's own record of a shift, and the administrator's reset.
    storeClockOffset(120000);
    // Loading a missing file first resets the globals, so ResultApp 120000 below can only come
    // from what storeClockOffset wrote to settingsFilePath.
    loadSettings(m_dir.filePath("missing.ini").toStdString());
    loadSettings(settingsFilePath);
    QCOMPARE(resultApp, 120000);
    // A stored nonzero shift stays flagged until it is reset to 0.
    QVERIFY(isClockChangeFlagged());
    storeClockOffset(0);
    // storeClockOffset(0) also sets the global digest at once, before any reload.
    QCOMPARE(hashSave, std::string(zeroDigest));
    loadSettings(settingsFilePath);
    QVERIFY(!isClockChangeFlagged());
}

void SettingsTest::storedClockOffsetSurvivesConcurrentSaves()
{
    // The clock watch records shifts while the GUI keeps saving other
    // settings. Every file written holds a matching pair, and the last shift
    // recorded is the one that stays.
    const QString path = QString::fromStdString(settingsFilePath);
    saveAppSettings();
    constexpr int lastShift = 150;
    // clockDone ends the GUI and reader loops; tornFiles counts files whose ResultApp and HashSave
    // disagree.
    std::atomic<bool> clockDone = false;
    std::atomic<int> tornFiles = 0;

    QThread *clock = QThread::create([&] {
        for (int shift = 1; shift <= lastShift; ++shift)
            storeClockOffset(shift * 1000);
        clockDone = true;
    });
    QThread *gui = QThread::create([&] {
        int port = 1;
        while (!clockDone) {
            {
                std::lock_guard lock(settingsMutex());
                // serverPort changes under settingsMutex so every save has a new value to write
                // while the clock thread stores offsets.
                serverPort = port++;
            }
            saveAppSettings();
            QThread::yieldCurrentThread();
        }
    });
    QThread *reader = QThread::create([&] {
        while (!clockDone) {
            const QByteArray raw = readAll(path);
            const QByteArray shift = rawValue(raw, "ResultApp");
            // A file read without a ResultApp value is skipped rather than counted as torn.
            if (shift.isEmpty())
                continue;
            if (rawValue(raw, "HashSave") != QByteArray::fromStdString(clockOffsetDigest(shift.toInt())))
                ++tornFiles;
        }
    });
    clock->start();
    gui->start();
    reader->start();
    // Each thread gets up to a minute; the threads are deleted only after all have finished.
    QVERIFY(clock->wait(60000));
    QVERIFY(gui->wait(60000));
    QVERIFY(reader->wait(60000));
    delete clock;
    delete gui;
    delete reader;

    QCOMPARE(tornFiles.load(), 0);
    const QByteArray raw = readAll(path);
    // The GUI thread may still save after the last store; the file must still hold 150 * 1000 =
    // 150000 with its own digest.
    QCOMPARE(rawValue(raw, "ResultApp"), QByteArray::number(lastShift * 1000));
    QCOMPARE(rawValue(raw, "HashSave"), QByteArray::fromStdString(clockOffsetDigest(lastShift * 1000)));
}

void SettingsTest::loadAppSettingsKeepsLanguageList()
{
    const QString path = QString::fromStdString(settingsFilePath);
    // loadAppSettings returns 0 here and takes Language from the file, while languageList, set
    // just before, comes out unchanged.
    QVERIFY(writeAll(path, "[General]\nLanguage=de\n"));
    languageList = {QLocale(QLocale::French)};
    QCOMPARE(loadAppSettings(), 0);
    QCOMPARE(language, QStringLiteral("de"));
    QCOMPARE(languageList, QList<QLocale>{QLocale(QLocale::French)});
}

// Makes a main that runs SettingsTest with a QCoreApplication; the moc include supplies the code
// Q_OBJECT needs for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
