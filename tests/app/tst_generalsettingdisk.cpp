/*
 * Drives the Settings dialog through one failed OK per data row, with either a full private tmpfs
 * or a read-only "settings.ini". Each row first saves known values through saveAppSettings so
 * there is a byte-for-byte baseline. Only then does it make the file unwritable, change two
 * settings by mouse and keyboard, and press OK. The checks that follow cover the dialog, its error
 * label, the file and the autostart entry.
 */
#include <QTest>

#include <optional>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include "app/generalsetting.h"
#include "core/settings.h"
#include "filemodes.h"
#include "lookchecks.h"
#include "platform/autostart.h"
#include "privatetmpfs.h"
#include "rawsettings.h"

// The Settings dialog's OK where "settings.ini" cannot take the change (a
// full disk, a read-only file): the dialog stays open with the reason,
// wrapped within its width, and the file and the autostart entry keep
// every setting. The full disk
// is a small tmpfs of this process alone.

namespace {

// Filled in by main through execWithPrivateTmpfs; a non-empty tmpfsProblem means no tmpfs could be
// made, so the "full" row is skipped.
QString tmpfsFolder;
QString tmpfsProblem;

// Aborts the whole run with qFatal rather than returning null, so callers dereference the result
// without checks.
template <class T>
T *child(QObject *dialog, const QString &name)
{
    T *widget = dialog->findChild<T *>(name);
    if (widget == nullptr)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

} // namespace

class GeneralSettingDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void okOnAFileThatCannotTakeTheChange_data();
    void okOnAFileThatCannotTakeTheChange();
};

void GeneralSettingDiskTest::okOnAFileThatCannotTakeTheChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full" << "No space left on device";
    QTest::newRow("read-only settings.ini") << "read-only" << "Permission denied";
}

void GeneralSettingDiskTest::okOnAFileThatCannotTakeTheChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "full" && !tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    // Cleared first so that the final queryAutoStartEntry check shows OK created nothing, rather
    // than finding a leftover entry from an earlier run.
    removeAutoStartEntry();
    QTemporaryDir ordinary;
    const QString folder = kind == "full" ? tmpfsFolder : ordinary.path();
    settingsFilePath = (folder + "/settings.ini").toStdString();
    const QString path = QString::fromStdString(settingsFilePath);
    // The values set here are saved before the file is broken; an empty string from
    // saveAppSettings means the save succeeded, and these bytes become the baseline compared at
    // the end.
    loadSettings(settingsFilePath);
    appMode = 1;
    serverAddress = QStringLiteral("192.168.10.20");
    QCOMPARE(saveAppSettings(), QString());
    const QByteArray before = readAll(path);
    const QString filler = folder + "/filler";
    // Only the read-only row holds a FileModesEnforced, from here until right after OK.
    std::optional<FileModesEnforced> asAnyUser;
    if (kind == "full") {
        QVERIFY(leaveFree(filler, 0));
    } else {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        asAnyUser.emplace();
    }

    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Taken before the error appears, so the long message must wrap rather than widen the dialog.
    const int width = dialog.width();
    auto *startup = child<QCheckBox>(&dialog, "chkRunStartup");
    // Clicks near the left edge, at x = 8 and half the height.
    QTest::mouseClick(startup, Qt::LeftButton, {}, QPoint(8, startup->height() / 2));
    QVERIFY(startup->isChecked());
    auto *welcome = child<QSpinBox>(&dialog, "sbxTimeoutWelcomeMsg");
    QTest::mouseClick(welcome, Qt::LeftButton);
    // Ctrl+A selects the current value in the focused editor so "17" replaces it instead of being
    // appended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "17");
    QCOMPARE(welcome->value(), 17);
    // Also makes the test fail if no warning matching "cannot be written" is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    QApplication::processEvents();
    // Released, and the filler removed, before the checks so later reads and the screenshot are
    // not affected.
    asAnyUser.reset();
    if (kind == "full")
        QVERIFY(QFile::remove(filler));

    QVERIFY(dialog.isVisible());
    QCOMPARE(success.count(), 0);
    const QLabel *line = child<QLabel>(&dialog, "lblError");
    // The reasons in the data rows are the system texts for ENOSPC and EACCES.
    QCOMPARE(line->text(), QStringLiteral("The settings file \"%1\" cannot be written: %2.").arg(path, reason));
    QCOMPARE(dialog.width(), width);
    QVERIFY(geometryIn(&dialog, line).right() < dialog.width());
    // Taller than two font lines means the message wrapped onto at least a third line.
    QVERIFY(line->height() > line->fontMetrics().height() * 2);
    shoot(&dialog, QStringLiteral("settings-%1").arg(kind));
    QCOMPARE(readAll(path), before);
    // The autostart entry changes only with the settings.
    QVERIFY(!queryAutoStartEntry());
    QCOMPARE(rawValue(readAll(path), "AppMode"), QByteArray("1"));
    QCOMPARE(rawValue(readAll(path), "ServerAddress"), QByteArray("192.168.10.20"));
    // Restores a writable mode after the read-only row.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
}

int main(int argc, char *argv[])
{
    // Runs the tests with a private tmpfs of size "1m", reporting its folder or the reason it
    // failed through the two pointers.
    return execWithPrivateTmpfs<QApplication, GeneralSettingDiskTest>(argc, argv, "1m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_generalsettingdisk.moc"
