/*
 * Checks the sound helpers in three ways. bareSoundName must reduce a translated sound name to a
 * bare file name, or fall back to the built-in name. playSettingSound must reach the sink only
 * while the playSound setting is on. Playing a file that is not there through the product's sink
 * must not fail. The tests change the shared playSound global only under settingsMutex and read
 * what RecordingSoundSink collected in its played list.
 */
#include <mutex>

#include <QTest>

#include <QDir>
#include <QTemporaryDir>

#include "core/settings.h"
#include "recordingsoundsink.h"
#include "ui/common/soundsink.h"

class SoundSinkTest : public QObject
{
    Q_OBJECT

private slots:
    void translatedNamesMustBeBare_data();
    void translatedNamesMustBeBare();
    void playsOnlyWithTheSettingOn();
    void missingFileIsSilent();
};

void SoundSinkTest::translatedNamesMustBeBare_data()
{
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QString>("played");
    QTest::newRow("as built in") << "welcome.wav" << "welcome.wav";
    QTest::newRow("other bare name") << "willkommen.wav" << "willkommen.wav";
    // Blanks around a bare name are trimmed; each row below holds a path, a parent folder or
    // nothing, and gets the built-in name instead.
    QTest::newRow("blanks around") << " hallo.wav " << "hallo.wav";
    QTest::newRow("absolute path") << "/etc/passwd" << "welcome.wav";
    QTest::newRow("relative path") << "../../x.wav" << "welcome.wav";
    QTest::newRow("backslash path") << "..\\x.wav" << "welcome.wav";
    QTest::newRow("parent folder") << ".." << "welcome.wav";
    QTest::newRow("empty") << "" << "welcome.wav";
}

void SoundSinkTest::translatedNamesMustBeBare()
{
    QFETCH(QString, translated);
    QFETCH(QString, played);
    QCOMPARE(bareSoundName(translated, QStringLiteral("welcome.wav")), played);
}

void SoundSinkTest::playsOnlyWithTheSettingOn()
{
    RecordingSoundSink sink;
    {
        // The lock keeps this write to the shared settings global from racing other readers of it.
        std::lock_guard lock(settingsMutex());
        playSound = false;
    }
    playSettingSound(QStringLiteral("goodbye.wav"), QStringLiteral("goodbye.wav"));
    QVERIFY(sink.played.isEmpty());
    {
        std::lock_guard lock(settingsMutex());
        playSound = true;
    }
    // The translated name holds a folder, so the built-in "goodbye.wav" is what reaches the sink.
    playSettingSound(QStringLiteral("sub/goodbye.wav"), QStringLiteral("goodbye.wav"));
    QCOMPARE(sink.played, QStringList{QStringLiteral("goodbye.wav")});
}

void SoundSinkTest::missingFileIsSilent()
{
    // The product's sink in a folder without the file: nothing to play, no failure.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = QDir::currentPath();
    // An empty temporary folder as the working folder means a relative "welcome.wav" cannot be
    // found; the test passes if play returns without a failure.
    QVERIFY(QDir::setCurrent(folder.path()));
    soundSink().play(QStringLiteral("welcome.wav"));
    // The previous working folder is restored before the temporary folder is removed at scope end.
    QVERIFY(QDir::setCurrent(previous));
}

QTEST_MAIN(SoundSinkTest)
#include "tst_soundsink.moc"
