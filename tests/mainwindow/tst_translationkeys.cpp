#include <QTest>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include "core/employeeshift.h"
#include "rawsql.h"
#include "testdatabase.h"
#include "ui/reports/reportcsvlines.h"
#include "ui/schedule/shiftlist.h"
#include "ui/schedule/warningassignment.h"
#include "widgetlookup.h"

// A translation file keyed on the contexts and source texts the program is
// built with reaches every text: nothing is translated in a borrowed context
// or under a changed key.
class TranslationKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void reportCsvHeadings();
    void warningDialogInItsOwnContext();
    void caughtFailureOnAPage();

private:
    QTranslator m_translator;
};

void TranslationKeysTest::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral("translationkeys_de"), QCoreApplication::applicationDirPath()));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void TranslationKeysTest::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TranslationKeysTest::reportCsvHeadings()
{
    QCOMPARE(csvDepartmentLine("Sales"), QStringLiteral("\n Abteilung: Sales,"));
    QCOMPARE(csvEmployeeLine("Ann Lee", "E1"), QStringLiteral("\n Mitarbeiter: Ann Lee (E1),"));
}

void TranslationKeysTest::warningDialogInItsOwnContext()
{
    EmployeeShift row;
    row.EmployeeID = "E1";
    WarningAssignment dialog(nullptr, {row});
    QVERIFY(child<QLabel>(&dialog, "lblMessage")->text().contains(QStringLiteral("diesen Mitarbeiter")));
    child<QPushButton>(&dialog, "btDetail")->click();
    QCOMPARE(child<QPushButton>(&dialog, "btDetail")->text(), QStringLiteral("Details &ausblenden"));
}

void TranslationKeysTest::caughtFailureOnAPage()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    execSql("DROP TABLE Shifts");
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &ShiftList::errorMessage);
    page.updateShiftList();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("Datenbankfehler."));
}

QTEST_MAIN(TranslationKeysTest)
#include "tst_translationkeys.moc"
