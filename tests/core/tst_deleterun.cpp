/*
 * Drives DeleteRun over rows that are deleted, refused as changed by another program, or failing,
 * then checks the deleted count, how many rows were tried, and the message and error flag built
 * afterwards. A refused row is counted and the run goes on, while a failing row ends the run with
 * an exception, which the test catches and passes back as text to message and isError.
 */
#include <QTest>

#include <stdexcept>

#include "core/deleterun.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"

// Rows as a page deletes them: 'd' deleted, 'c' changed by another program
// (refused), 'f' a failure that stops the run.
class DeleteRunTest : public QObject
{
    Q_OBJECT

private slots:
    void tellsWhatWasDone_data();
    void tellsWhatWasDone();
};

// Expected message: the prefix when any row was deleted, then the changed-rows note with its
// count, then "The rest were not deleted:" and the failure text; when every row was changed the
// plain VKR_DB_ROW_CHANGED text stands alone, and a failure with nothing before it gives only its
// own text.
void DeleteRunTest::tellsWhatWasDone_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");

    const QString changed = ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED);
    QTest::newRow("all deleted") << "dd" << 2 << "Deleting 2 row(s) succeeded. " << false;
    QTest::newRow("every one changed: nothing was") << "cc" << 0 << changed << true;
    QTest::newRow("one changed among others, the run goes on")
        << "cdd" << 2
        << "Deleting 2 row(s) succeeded. 1 were not deleted because another program changed them meanwhile; the "
           "page now shows them as they are stored."
        << true;
    QTest::newRow("a failure first: its own text") << "fd" << 0 << "Failed to remove database." << true;
    QTest::newRow("a failure midway stops the run")
        << "dfd" << 1 << "Deleting 1 row(s) succeeded. The rest were not deleted: Failed to remove database." << true;
    QTest::newRow("changed, then a failure")
        << "cfd" << 0
        << "1 were not deleted because another program changed them meanwhile; the page now shows them as they "
           "are stored. The rest were not deleted: Failed to remove database."
        << true;
}

void DeleteRunTest::tellsWhatWasDone()
{
    QFETCH(QString, rows);
    QFETCH(int, deleted);
    QFETCH(QString, message);
    QFETCH(bool, error);

    DeleteRun run;
    QString failure;
    int attempted = 0;
    try {
        // The run calls this with each row index in turn; the row's letter picks the outcome.
        run.run(int(rows.size()), [&](int row) {
            ++attempted;
            if (rows.at(row) == 'c')
                throw RetExcept(VKR_DB_ROW_CHANGED);
            if (rows.at(row) == 'f')
                throw RetExcept(VKR_DB_REMOVE_FAILED);
        });
    } catch (const std::exception &caught) {
        failure = QString::fromUtf8(caught.what());
    }
    QCOMPARE(run.deleted(), deleted);
    // Rows after the first failure are never tried, so for "dfd" the count stops at 2.
    QCOMPARE(attempted, rows.contains('f') ? int(rows.indexOf('f')) + 1 : int(rows.size()));
    // The prefix is built from the run's own count, so "dfd" gives "Deleting 1 row(s) succeeded.
    // ".
    QCOMPARE(run.message(QString("Deleting %1 row(s) succeeded. ").arg(run.deleted()), failure), message);
    // isError is true whenever a row was refused or a failure text is given, and false only when
    // all rows were deleted.
    QCOMPARE(run.isError(failure), error);
}

QTEST_GUILESS_MAIN(DeleteRunTest)
#include "tst_deleterun.moc"
