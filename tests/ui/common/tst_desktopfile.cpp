/*
 * Checks that openFileOnDesktop opens a file through a replaceable opening function and tells each
 * failure in a warning box naming the file. Each row sets a lambda as that function, which records
 * the URL it is asked for and returns the row's result, while a MessageBoxRecorder catches any box
 * shown. cleanup sets an empty function after every row.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "messageboxrecorder.h"
#include "ui/common/desktopfile.h"

// Opening a file with the desktop's program: a desktop that cannot is told
// to the user by the file's name, never passed over in silence.
class DesktopFileTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void openingTellsWhatFailed_data();
    void openingTellsWhatFailed();
};

void DesktopFileTest::cleanup()
{
    // Needed because the lambda set in each row holds that row's locals by reference, and they end
    // with the row.
    setOpenUrlFunction({});
}

void DesktopFileTest::openingTellsWhatFailed_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QString>("told");
    // An empty told means the opening must succeed; otherwise it is a phrase the warning text must
    // contain.
    QTest::newRow("opened") << true << true << QString();
    QTest::newRow("no program for it") << true << false << QString("could not be opened");
    // The opener would succeed here, so the only cause left for the failure is the missing file.
    QTest::newRow("missing file") << false << true << QString("was not found");
}

void DesktopFileTest::openingTellsWhatFailed()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, desktopOpens);
    QFETCH(QString, told);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("report.csv");
    // The file is only created and left empty, since its existence is all that sets this row
    // apart.
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QList<QUrl> asked;
    setOpenUrlFunction([&](const QUrl &url) {
        asked << url;
        return desktopOpens;
    });
    MessageBoxRecorder boxes;

    // The result is true exactly when no failure phrase is expected.
    QCOMPARE(openFileOnDesktop(nullptr, "Export CSV", path), told.isEmpty());

    // A missing file never reaches the desktop, and an existing one is asked for once, as a local
    // file URL.
    QCOMPARE(asked, fileExists ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    if (told.isEmpty()) {
        QVERIFY(boxes.requests().isEmpty());
        return;
    }
    QCOMPARE(boxes.requests().size(), 1);
    const MessageBoxRequest &box = boxes.requests().first();
    QCOMPARE(box.title, QString("Export CSV"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    // The path is looked for in native separators, as the user sees it.
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QVERIFY2(box.text.contains(told), qPrintable(box.text));
}

QTEST_MAIN(DesktopFileTest)
#include "tst_desktopfile.moc"
