/*
 * Checks the UTF-8 helpers and the file guard. utf8util::toUtf16 must turn well-formed UTF-8 into
 * UTF-16 units, and on each malformed row it must throw utf8_conversion_error with a fixed
 * message, kind and code. fileExists must accept UTF-8 paths to files and folders, reject missing,
 * empty and null paths, and count a permission failure as existing. FileCloseGuard must close its
 * QFile whether its scope ends normally or through an exception. Each data function supplies rows
 * that the matching test runs once each.
 */
#include <stdexcept>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/fileutil.h"

class FileUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void toUtf16Converts_data();
    void toUtf16Converts();
    void toUtf16RejectsMalformed_data();
    void toUtf16RejectsMalformed();
    void conversionErrorCopies();
    void fileExistsCases();
    void fileExistsWithoutPermission();
    void closeGuardClosesOnEveryPath();
};

// Rows cover sequences of one to four bytes. A four-byte sequence becomes two UTF-16 units (a
// surrogate pair), so "a" plus one such sequence gives three units.
void FileUtilTest::toUtf16Converts_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("ascii path") << QByteArray("/data/default.sqlite") << "/data/default.sqlite";
    QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
    QTest::newRow("three-byte") << QByteArray("\xe0\xb8\x81\xe0\xb8\x82") << QStringLiteral("\u0e01\u0e02");
    QTest::newRow("four-byte becomes a pair") << QByteArray("a\xf0\x9f\x98\x80")
                                              << QStringLiteral("a\U0001F600");
    // The byte-order mark is converted like any other character, not stripped.
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\ufeffx");
}

void FileUtilTest::toUtf16Converts()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    // Compared as UTF-16 units: QString::fromUtf16 would drop a byte-order mark.
    QCOMPARE(utf8util::toUtf16(utf8.constData()), expected.toStdU16String());
}

// Every row is malformed in a different way, yet all must raise the same error.
void FileUtilTest::toUtf16RejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("lone continuation byte") << QByteArray("\x80");
    QTest::newRow("continuation inside text") << QByteArray("ab\xbf" "cd");
    QTest::newRow("cut-off sequence at end") << QByteArray("ab\xe2\x82");
    QTest::newRow("lead byte without continuation") << QByteArray("\xc3(");
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80");
    QTest::newRow("overlong slash") << QByteArray("\xe0\x80\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("invalid byte") << QByteArray("\xff");
}

void FileUtilTest::toUtf16RejectsMalformed()
{
    QFETCH(QByteArray, utf8);
    try {
        utf8util::toUtf16(utf8.constData());
        // Reached only if the conversion returned instead of throwing.
        QFAIL("malformed UTF-8 was accepted");
    } catch (const utf8util::utf8_conversion_error &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("Invalid UTF-8 sequence found in input string."));
        // The kind and code are pinned exactly as the conversion sets them.
        QCOMPARE(e.kind(), 1);
        QCOMPARE(e.errorCode(), 1113);
    }
}

void FileUtilTest::conversionErrorCopies()
{
    // A null input gives an empty result instead of an error.
    QVERIFY(utf8util::toUtf16(nullptr).empty());

    const utf8util::utf8_conversion_error original("message", 1, 42);
    const utf8util::utf8_conversion_error copy = original;
    QCOMPARE(QByteArray(copy.what()), QByteArray("message"));
    QCOMPARE(copy.kind(), 1);
    QCOMPARE(copy.errorCode(), 42);
    // Through the std::runtime_error base, what() gives the same message, so handlers catching the
    // base still see it.
    const std::runtime_error &base = copy;
    QCOMPARE(QByteArray(base.what()), QByteArray("message"));
}

void FileUtilTest::fileExistsCases()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name is non-ASCII, so fileExists receives multi-byte UTF-8.
    const QString file = dir.filePath(QStringLiteral("d\u00e9j\u00e0.sqlite"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QVERIFY(fileExists(file.toUtf8().constData()));
    // A folder counts as existing.
    QVERIFY(fileExists(dir.path().toUtf8().constData()));
    QVERIFY(!fileExists(dir.filePath("missing.sqlite").toUtf8().constData()));
    QVERIFY(!fileExists(dir.filePath("missing/default.sqlite").toUtf8().constData()));
    // A file where a folder should be.
    QVERIFY(!fileExists((file + "/default.sqlite").toUtf8().constData()));
    QVERIFY(!fileExists(""));
    QVERIFY(!fileExists(nullptr));
}

void FileUtilTest::fileExistsWithoutPermission()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    const QString file = locked + "/default.sqlite";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Mode 0 on the file and then on its folder takes away the folder's search right.
    QVERIFY(::chmod(file.toUtf8().constData(), 0) == 0);
    QVERIFY(::chmod(locked.toUtf8().constData(), 0) == 0);

    // Without search right on the folder the look-up fails with EACCES, which
    // is not "does not exist". (Run as root, the look-up simply succeeds.)
    const bool exists = fileExists(file.toUtf8().constData());
    // Restored before the check, because a failing QVERIFY returns at once and QTemporaryDir could
    // then not remove the locked folder.
    QVERIFY(::chmod(locked.toUtf8().constData(), 0700) == 0);
    QVERIFY(exists);
}

void FileUtilTest::closeGuardClosesOnEveryPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("header.bin"));

    QVERIFY(file.open(QIODevice::WriteOnly));
    {
        // The guard closes the file when it leaves scope; while it lives, the file stays open.
        FileCloseGuard guard(file);
        QVERIFY(file.isOpen());
    }
    QVERIFY(!file.isOpen());

    // Reopened so the exception path also starts with an open file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    try {
        FileCloseGuard guard(file);
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error &) {
        // The throw only serves to leave the guarded scope early.
    }
    QVERIFY(!file.isOpen());
}

QTEST_APPLESS_MAIN(FileUtilTest)
#include "tst_fileutil.moc"
