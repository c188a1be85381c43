#include <QTest>

#include <QApplication>
#include <QTranslator>

#include "app/applicationstylesheet.h"
#include "app/translator.h"
#include "ui/common/buttonstyle.h"

// The test's translation "kestravion_de.qm" sits in "languages" beside
// the test program, where the program keeps its own.
class TranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void languages_data();
    void languages();
    void styleSheetEndsWithTheButtons();
};

void TranslatorTest::init()
{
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
    QTest::newRow("missing file: empty translator") << "fr" << true << "&Yes";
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
    QCOMPARE(qApp->findChildren<QTranslator *>().size(), installed ? 1 : 0);
    QCOMPARE(QCoreApplication::translate("QObject", "&Yes"), yes);
}

void TranslatorTest::styleSheetEndsWithTheButtons()
{
    const QString sheet = applicationStyleSheet();
    QVERIFY(sheet.startsWith(QStringLiteral("QHeaderView::section {background-color: #5f96d8;")));
    QVERIFY(sheet.endsWith(QLatin1String(blueButtonStyleSheet)));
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
