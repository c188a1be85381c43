/*
 * Loads a German translation from the test binary's directory and checks that texts reached by
 * several routes come out translated. The routes are CSV report headings, a warning dialog, a
 * page's error signal, the two assignment dialogs, an assignment worker thread, a report preview's
 * failure box and a partly done delete. initTestCase registers meta types and sets standalone mode
 * before any test runs, and cleanupTestCase removes the translator at the end. Several tests drop
 * a table from a fresh test database, so the code under test takes its failure path and the
 * translated message it reports can be compared.
 */
#include <QTest>

#include <memory>
#include <stdexcept>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include "assignmentfixture.h"
#include "core/deleterun.h"
#include "core/employeeshift.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "messageboxrecorder.h"
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "ui/reports/reportcsvlines.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"
#include "ui/schedule/assignmentthread.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/shiftassignment.h"
#include "ui/schedule/shiftlist.h"
#include "ui/schedule/warningassignment.h"

namespace {

// A shift or absence-kind assignment dialog over a one-row table of its kind.
std::unique_ptr<AssignmentDialog> makeAssignmentDialog(const QString &kind, QStandardItemModel *rows)
{
    // Any kind other than ShiftAssignment gives an ExceptionAssignment. Both get null for their
    // first two arguments and the rows model as the third.
    if (kind == "ShiftAssignment")
        return std::make_unique<ShiftAssignment>(nullptr, nullptr, rows);
    return std::make_unique<ExceptionAssignment>(nullptr, nullptr, rows);
}

} // namespace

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
    void assignmentDialogTexts_data();
    void assignmentDialogTexts();
    void assignmentConflictTitle();
    void failedAssignmentJob();
    void previewBuildFailure();
    void partlyDoneDelete();

private:
    // installTranslator keeps only a pointer, so the translator is a member that outlives every
    // test.
    QTranslator m_translator;
};

void TranslationKeysTest::initTestCase()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    // If the file is missing next to the executable, the whole case stops here instead of every
    // comparison failing on untranslated text.
    QVERIFY(m_translator.load(QStringLiteral("translationkeys_de"), QCoreApplication::applicationDirPath()));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void TranslationKeysTest::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TranslationKeysTest::reportCsvHeadings()
{
    // The department, employee and ID pass through unchanged; only the label words come from the
    // translation.
    QCOMPARE(csvDepartmentLine("Sales"), QStringLiteral("\n Abteilung: Sales,"));
    QCOMPARE(csvEmployeeLine("Ann Lee", "E1"), QStringLiteral("\n Mitarbeiter: Ann Lee (E1),"));
}

void TranslationKeysTest::warningDialogInItsOwnContext()
{
    EmployeeShift row;
    row.EmployeeID = "E1";
    WarningAssignment dialog(nullptr, {row});
    QVERIFY(child<QLabel>(&dialog, "lblMessage")->text().contains(QStringLiteral("diesen Mitarbeiter")));
    // Clicking the detail button changes the button's own text, and that new text must be
    // translated too.
    child<QPushButton>(&dialog, "btDetail")->click();
    QCOMPARE(child<QPushButton>(&dialog, "btDetail")->text(), QStringLiteral("Details &ausblenden"));
}

void TranslationKeysTest::caughtFailureOnAPage()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // With the table gone, the update fails, and the page must report this through exactly one
    // errorMessage signal.
    execSql("DROP TABLE Shifts");
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &ShiftList::errorMessage);
    page.updateShiftList();
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("Datenbankfehler."));
}

// The two assignment dialogs share their choice widgets and failure line;
// the texts there are still each dialog's own.
void TranslationKeysTest::assignmentDialogTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("shifts") << "ShiftAssignment";
    QTest::newRow("absence kinds") << "ExceptionAssignment";
}

void TranslationKeysTest::assignmentDialogTexts()
{
    QFETCH(QString, kind);
    TestDatabase db;
    QVERIFY(db.isValid());
    storeAssignmentCompany();
    std::unique_ptr<QStandardItemModel> rows(idNameModel(nullptr, {{1, "Day"}}, 8));
    {
        auto dialog = makeAssignmentDialog(kind, rows.get());
        // The first dialog lives in its own scope, so it is destroyed before the second one is
        // built.
        QCOMPARE(child<QTableView>(dialog.get(), "tblEmp")->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Mitarbeiter"));
        QCOMPARE(
            child<QTableView>(dialog.get(), "tblDepartment")->model()->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral("Abteilungen"));
    }
    // A caught failure is shown in the dialog's message line.
    auto dialog = makeAssignmentDialog(kind, rows.get());
    // A from date later than the to date is the failure that puts its message in lblError.
    ChoiceDriver{dialog.get()}.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 2));
    QCOMPARE(child<QLabel>(dialog.get(), "lblError")->text(),
             QStringLiteral("Das [VON]-Datum muss vor dem [BIS]-Datum liegen!"));
}

void TranslationKeysTest::assignmentConflictTitle()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    storeAssignmentCompany();
    execSql("insert into Exceptions(ID, Name, PaidCoefficient, WorkCoefficient) values(1, 'Vacation', 1, 0), "
            "(2, 'Sick', 1, 0)");
    // Sick on E1's Mondays in June; Vacation on one of them overlaps.
    EmployeeException stored;
    stored.EmployeeID = "E1";
    stored.ExceptionID = 2;
    stored.ExceptionName = "Sick";
    // The new Vacation below falls inside this stored period on the same weekday value, which
    // produces the conflict.
    stored.FromDate = makeTm(2025, 6, 2);
    stored.ToDate = makeTm(2025, 6, 30, 23, 59, 59);
    stored.DayOfWeek = 1;
    ExceptionManager::assignException({stored});
    std::unique_ptr<QStandardItemModel> kinds(idNameModel(nullptr, {{1, "Vacation"}, {2, "Sick"}}, 5));
    ExceptionAssignment dialog(nullptr, nullptr, kinds.get());
    const ChoiceDriver driver{&dialog};
    driver.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 9));
    driver.choose("select:E1");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(&dialog, "tblException"), {"1"});
    MessageBoxRecorder boxes;
    child<QPushButton>(&dialog, "btApplyChanges")->click();
    // The assignment runs as a job, so the boxes are counted only after it stops. Exactly one box,
    // the conflict warning, must have been requested.
    QTRY_VERIFY(!dialog.isJobRunning());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QStringLiteral("Zuweisungswarnung"));
}

void TranslationKeysTest::failedAssignmentJob()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // A stored kind as the dialog lists it, so the job reaches its insert.
    execSql("insert into Exceptions(ID, Name) values(1, 'Leave')");
    // With this table dropped, the job's insert fails, and assignFailed carries the translated
    // message.
    execSql("DROP TABLE EmployeeException");
    EmployeeException row;
    row.EmployeeID = "E1";
    row.ExceptionID = 1;
    row.ExceptionName = "Leave";
    row.FromDate = makeTm(2025, 6, 2);
    row.ToDate = makeTm(2025, 6, 2, 23, 59, 59);
    row.DayOfWeek = 1;
    AssignmentThread job(nullptr, 1);
    job.setExceptionAssignments({row});
    // Taken as this thread receives the signal: a spy would record it on the
    // job's thread, unguarded against the reads here.
    QStringList failed;
    QObject receiver;
    connect(&job, &AssignmentThread::assignFailed, &receiver,
            [&failed](const QString &message) { failed.append(message); });
    job.start();
    // wait returns false if the thread has not finished within 10 seconds, which fails the test
    // instead of hanging it.
    QVERIFY(job.wait(10000));
    // The receiver lives in this thread, so the lambda runs only when the event loop turns after
    // the job has ended. QTRY_COMPARE gives it that turn.
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first(), QStringLiteral("Datenbankfehler."));
}

void TranslationKeysTest::previewBuildFailure()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    execSql("DROP TABLE Departments");
    MessageBoxRecorder boxes;
    // The failure happens while the dialog is being constructed, so its single box has already
    // been requested when the constructor returns.
    TDPreviewDialog dialog(-1, {}, makeTm(2025, 6, 2), makeTm(2025, 6, 2), REPORT_EMPLOYEE_STATUS, nullptr);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().text, QStringLiteral("Lesen aus der Datenbank fehlgeschlagen."));
}

// The pages' message after a delete of several rows of which some were
// refused or stopped has its parts in its own context.
void TranslationKeysTest::partlyDoneDelete()
{
    DeleteRun run;
    try {
        // Row 0 succeeds and row 1 is refused as changed elsewhere. The runtime_error from row 2
        // must escape run, or QFAIL fires.
        run.run(3, [](int row) {
            if (row == 1)
                throw RetExcept(VKR_DB_ROW_CHANGED);
            if (row == 2)
                throw std::runtime_error("Datenbankfehler.");
        });
        QFAIL("the run was not stopped");
    } catch (const std::runtime_error &) {
    }
    // The expected message joins the given done text, the count of refused rows (here one), and
    // the given failure text.
    QCOMPARE(run.message(QStringLiteral("1 gelöscht."), QStringLiteral("Datenbankfehler.")),
             QStringLiteral("1 gelöscht. 1 wurden nicht gelöscht, weil ein anderes Programm sie inzwischen geändert "
                            "hat; die Seite zeigt sie jetzt so, wie sie gespeichert sind. Die übrigen wurden nicht "
                            "gelöscht: Datenbankfehler."));
}

QTEST_MAIN(TranslationKeysTest)
#include "tst_translationkeys.moc"
