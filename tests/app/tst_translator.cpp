/*
 * Checks loadTranslator and programTranslationFile against language values as the settings hold
 * them. Those values are locale names in any case, a territory that falls back to its language,
 * "system" for the process locale, and values that name no file or try to leave the languages
 * folder. init deletes every translator the application owns before each row, so the count after a
 * load tells whether one was installed. main sets LC_ALL before the QApplication exists, so
 * "system" resolves to German. The style sheet test pins only the start, the end and one join of
 * applicationStyleSheet.
 */
#include <QTest>

#include <QApplication>
#include <QTranslator>

#include "app/applicationstylesheet.h"
#include "app/translator.h"
#include "ui/common/buttonstyle.h"

// The test's translations "kestravion_de.qm" and "kestravion_fr.qm" sit in
// "languages" beside the test program, where the program keeps its own.
class TranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void languages_data();
    void languages();
    void translationFile_data();
    void translationFile();
    void styleSheetEndsWithTheButtons();
};

void TranslatorTest::init()
{
    // Deletes the translators the previous row left as children of qApp; a deleted QTranslator
    // also removes itself from the application.
    qDeleteAll(qApp->findChildren<QTranslator *>());
}

void TranslatorTest::languages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("yes");

    QTest::newRow("locale name") << "de" << true << "&Ja";
    QTest::newRow("any case") << "DE" << true << "&Ja";
    QTest::newRow("country falls back to language") << "de_AT" << true << "&Ja";
    // The test runs with LC_ALL=de_DE.UTF-8: "system" names de_DE.
    QTest::newRow("system") << "System" << true << "&Ja";
    QTest::newRow("SYSTEM") << "SYSTEM" << true << "&Ja";
    QTest::newRow("default") << "Default" << false << "&Yes";
    QTest::newRow("other language") << "fr" << true << "&Oui";
    // A code with no file still installs a translator, which translates nothing, so the text stays
    // English.
    QTest::newRow("missing file: empty translator") << "it" << true << "&Yes";
    // Values that leave the folder or hold a separator or a dot load nothing at all.
    QTest::newRow("path outside the folder") << "../languages/kestravion_de" << false << "&Yes";
    QTest::newRow("separator") << "de/x" << false << "&Yes";
    QTest::newRow("dot") << "de.qm" << false << "&Yes";
    QTest::newRow("empty") << "" << false << "&Yes";
}

void TranslatorTest::languages()
{
    QFETCH(QString, language);
    QFETCH(bool, installed);
    QFETCH(QString, yes);

    loadTranslator(*qApp, QStringLiteral("kestravion"), language);
    const QList<QTranslator *> translators = qApp->findChildren<QTranslator *>();
    // A loaded translator is found as a child of qApp, so the count is 1 or 0.
    QCOMPARE(translators.size(), installed ? 1 : 0);
    // The test translation files translate "&Yes" in the "QObject" context, so this text shows
    // which file was loaded.
    QCOMPARE(QCoreApplication::translate("QObject", "&Yes"), yes);
    // What the settings dialog is told is what was loaded.
    QCOMPARE(programTranslationFile(language), installed ? translators.first()->filePath() : QString());
}

void TranslatorTest::translationFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file"); // in "languages"; empty: none loads

    QTest::newRow("code") << "de" << "kestravion_de.qm";
    QTest::newRow("code in capitals") << "DE" << "kestravion_de.qm";
    QTest::newRow("full name") << "de_DE" << "kestravion_de.qm";
    QTest::newRow("territory without a file of its own") << "de_AT" << "kestravion_de.qm";
    QTest::newRow("other full name") << "fr_FR" << "kestravion_fr.qm";
    QTest::newRow("system, de_DE") << "system" << "kestravion_de.qm";
    QTest::newRow("default") << "default" << "";
    QTest::newRow("Default") << "Default" << "";
    QTest::newRow("code without a file") << "it" << "";
    // Only whole codes match, so "deu" is not taken as "de".
    QTest::newRow("longer code that starts as a file's") << "deu" << "";
    QTest::newRow("path outside the folder") << "../languages/kestravion_de" << "";
    QTest::newRow("empty") << "" << "";
}

// The one answer the loader, the settings' language box and its restart
// question share: the file a Language value brings.
void TranslatorTest::translationFile()
{
    QFETCH(QString, language);
    QFETCH(QString, file);

    // The expected value is a full path into "languages" beside the executable, or a null string
    // when nothing loads.
    const QString expected = file.isEmpty() ? QString() : QCoreApplication::applicationDirPath() + "/languages/" + file;
    QCOMPARE(programTranslationFile(language), expected);
}

void TranslatorTest::styleSheetEndsWithTheButtons()
{
    const QString sheet = applicationStyleSheet();
    QVERIFY(sheet.startsWith(QStringLiteral("QHeaderView::section {background-color: #5f96d8;")));
    // The button rules come last, so they win over earlier rules of equal specificity.
    QVERIFY(sheet.endsWith(QLatin1String(blueButtonStyleSheet)));
    // Pins the join where the rule ending in padding:0px; meets the QPushButton rule, with nothing
    // between them.
    QVERIFY(sheet.contains(QStringLiteral("padding:0px;}QPushButton{color")));
}

int main(int argc, char **argv)
{
    // The system locale is read from the environment when first needed.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication application(argc, argv);
    TranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translator.moc"
