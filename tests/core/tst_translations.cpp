/*
 * Checks how listTranslationsIn turns the translation files of a folder into locales. Each data
 * row names empty files and folders to create under a temporary directory, and listing compares
 * the names of the returned locales, in order, with the expected list. missingFolderListsNothing
 * covers a folder that was never created.
 */
#include <QTest>

#include <QTemporaryDir>

#include "core/translations.h"

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void missingFolderListsNothing();
};

void TranslationsTest::listing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("locales");
    // A bare language code comes back with its country filled in by QLocale, so de gives de_DE;
    // the name with no code and the unknown xx add nothing.
    QTest::newRow("German only") << QStringList{"kestravion_de.qm", "kestravion.qm", "kestravion_xx.qm"}
                                 << QStringList{"de_DE"};
    // The expected list puts pt_BR before zh_CN, which is not the order the files are created in.
    QTest::newRow("country part kept") << QStringList{"kestravion_zh_CN.qm", "kestravion_pt_BR.qm"}
                                       << QStringList{"pt_BR", "zh_CN"};
    QTest::newRow("code starts after the first underscore") << QStringList{"kestravion-x_fr.qm"}
                                                            << QStringList{"fr_FR"};
    QTest::newRow("nothing between underscore and .qm") << QStringList{"kestravion_.qm"} << QStringList{};
    QTest::newRow("other names ignored")
        << QStringList{"other_fr.qm", "kestravion_fr.qm.bak", "kestravion_fr.ts", "qt_de.qm"} << QStringList{};
    QTest::newRow("C locale skipped") << QStringList{"kestravion_C.qm"} << QStringList{};
    QTest::newRow("folders and subfolders skipped")
        << QStringList{"kestravion_de.qm/", "sub/kestravion_it.qm", "kestravion_es.qm"} << QStringList{"es_ES"};
}

void TranslationsTest::listing()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, locales);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("languages");
    for (const QString &name : files) {
        const QString path = folder + '/' + name;
        // A name ending in a slash becomes a folder named like a translation file, which the
        // listing has to skip.
        if (name.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Only the name counts: the file is created empty and never written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QStringList names;
    // Both tests pass the folder with a trailing slash.
    for (const QLocale &locale : listTranslationsIn(folder + '/'))
        names << locale.name();
    QCOMPARE(names, locales);
}

void TranslationsTest::missingFolderListsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(listTranslationsIn(dir.filePath("languages/")).isEmpty());
}

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_translations.moc"
