/*
 * Tests exception-kind storage against a fresh test database for each test. Kinds are stored
 * through storeKind, which inserts a kind and then reads all kinds back by name to learn its ID.
 * The tests check that a kind round-trips with its Paid time kept as local wall-clock text, that
 * lookup by ID works, and that a rename reaches the assignment rows that name the kind. They also
 * check that a kind cannot be deleted while assigned, and that null outputs are reported as
 * VKR_INVALID_PARAMETER without writing anything.
 */
#include <QTest>

#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"
#include "testdatabase.h"

namespace {

// Paid falls on 6 May 2024 at the given local hour and minute. WorkCoefficient 2.0 and
// IsOvertimePaid 1 are fixed so the round trip can check them, and IsOvertimeWork keeps its
// default, which the test expects to read back as 0.
Exception makeKind(const std::string &name, int paidHour, int paidMinute, double coefficient)
{
    Exception kind;
    kind.Name = name;
    kind.Paid = localTm(2024, 5, 6, paidHour, paidMinute);
    kind.PaidCoefficient = coefficient;
    kind.WorkCoefficient = 2.0;
    kind.IsOvertimePaid = 1;
    return kind;
}

// Stores the kind and returns it as read back, ID included.
Exception storeKind(const Exception &kind)
{
    // insertException takes a non-const pointer, so it gets a copy. The ID is learned by reading
    // the kinds back, not from the insert.
    Exception copy = kind;
    insertException(&copy);
    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    // The first stored kind with the same name wins, so tests give every kind a distinct name.
    for (const Exception &stored : kinds) {
        if (stored.Name == kind.Name)
            return stored;
    }
    // Not found gives a default kind with ID 0, which the `stored.ID > 0` check catches.
    return Exception();
}

// Covers the Mondays (DayOfWeek 1) from the start of 6 May to the last second of 27 May 2024. It
// carries the kind's name as well as its ID, and that name is what updateException is expected to
// rewrite.
EmployeeException mondayAssignment(const Exception &kind, const std::string &employeeId)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionID = kind.ID;
    row.ExceptionName = kind.Name;
    row.FromDate = localTm(2024, 5, 6);
    row.ToDate = localTm(2024, 5, 27, 23, 59, 59);
    row.DayOfWeek = 1;
    return row;
}

} // namespace

class ExceptionStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void kindsRoundTripWithPaidUnconverted_data();
    void kindsRoundTripWithPaidUnconverted();
    void unknownIdLeavesTheRecord();
    void updateRenamesTheAssignments();
    void assignedKindCannotBeDeleted();
    void missingArguments();
};

// One zone is east of UTC, one is west, and one has daylight saving, so a UTC conversion of Paid
// would show up as a shifted hour in at least one row.
void ExceptionStorageTest::kindsRoundTripWithPaidUnconverted_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("east") << QByteArray("Asia/Bangkok");
    QTest::newRow("west") << QByteArray("America/Bogota");
    QTest::newRow("dst") << QByteArray("Europe/London");
}

void ExceptionStorageTest::kindsRoundTripWithPaidUnconverted()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone tz(zone.constData());
    TestDatabase db;
    QVERIFY(db.isValid());

    const Exception stored = storeKind(makeKind("Vacation", 7, 30, 1.5));
    QVERIFY(stored.ID > 0);
    // The stored text is 07:30 in every zone, so Paid is written as local clock time and not
    // converted to UTC.
    QCOMPARE(textOf("select Paid from Exceptions"), std::string("2024-05-06 07:30:00"));
    QCOMPARE(timeOf(stored.Paid), QTime(7, 30));
    QCOMPARE(stored.PaidCoefficient, 1.5);
    QCOMPARE(stored.WorkCoefficient, 2.0);
    QCOMPARE(stored.IsOvertimePaid, 1);
    QCOMPARE(stored.IsOvertimeWork, 0);

    Exception byId;
    selectExceptionById(stored.ID, &byId);
    QCOMPARE(byId.ID, stored.ID);
    QCOMPARE(byId.Name, std::string("Vacation"));
    QCOMPARE(timeOf(byId.Paid), QTime(7, 30));
}

void ExceptionStorageTest::unknownIdLeavesTheRecord()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    Exception out;
    out.Name = "as the caller made it";
    // An empty database has no ID 42. The lookup must leave the caller's record as it was, not
    // reset it.
    selectExceptionById(42, &out);
    QCOMPARE(out.ID, 0);
    QCOMPARE(out.Name, std::string("as the caller made it"));
}

void ExceptionStorageTest::updateRenamesTheAssignments()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    addEmployee("E2");
    Exception kind = storeKind(makeKind("Sick", 8, 0, 1.0));
    const Exception other = storeKind(makeKind("Holiday", 8, 0, 1.0));
    // E1 and E2 both hold Sick, and E1 also holds Holiday, so the rename can be seen to touch only
    // rows of the edited kind.
    insertEmployeeExceptions({mondayAssignment(kind, "E1"), mondayAssignment(kind, "E2"),
                              mondayAssignment(other, "E1")});

    kind.Name = "Sick leave";
    kind.Paid = localTm(2024, 5, 6, 6, 0);
    kind.PaidCoefficient = 0.5;
    updateException(kind);

    Exception reread;
    selectExceptionById(kind.ID, &reread);
    QCOMPARE(reread.Name, std::string("Sick leave"));
    QCOMPARE(timeOf(reread.Paid), QTime(6, 0));
    QCOMPARE(reread.PaidCoefficient, 0.5);
    // Both Sick rows now read "Sick leave", and the Holiday row keeps its name.
    QCOMPARE(intOf("select count(*) from EmployeeException where ExceptionName = 'Sick leave'"), 2);
    QCOMPARE(intOf("select count(*) from EmployeeException where ExceptionName = 'Holiday'"), 1);
}

// A kind named by any assignment row stays; once the rows are gone it goes.
void ExceptionStorageTest::assignedKindCannotBeDeleted()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    const Exception kind = storeKind(makeKind("Training", 4, 0, 1.0));
    const EmployeeException row = mondayAssignment(kind, "E1");
    insertEmployeeExceptions({row});

    // The refusal leaves the kind in place, as the count of 1 confirms.
    QCOMPARE(codeOf([&] { deleteException(kind.ID); }), unsigned(VKR_EXCEPTION_IN_USE));
    QCOMPARE(intOf("select count(*) from Exceptions"), 1);

    // Removing the only assignment row frees the kind, so the same delete now succeeds.
    deleteEmployeeExceptions({row});
    QCOMPARE(codeOf([&] { deleteException(kind.ID); }), unsigned(VKR_OK));
    QCOMPARE(intOf("select count(*) from Exceptions"), 0);
}

void ExceptionStorageTest::missingArguments()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QCOMPARE(codeOf([] { insertException(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectExceptions(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectExceptionById(1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    // The refused insert wrote no row.
    QCOMPARE(intOf("select count(*) from Exceptions"), 0);
}

QTEST_GUILESS_MAIN(ExceptionStorageTest)
#include "tst_exceptionstorage.moc"
