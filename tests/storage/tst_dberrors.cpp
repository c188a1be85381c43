#include <QtTest>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "storage/dberrors.h"

class DbErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void failuresBecomeTheGivenCode_data();
    void failuresBecomeTheGivenCode();
    void resultPassesThrough();
};

void DbErrorsTest::failuresBecomeTheGivenCode_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<unsigned>("expected");
    // 0: soci error, 1: other std::exception, 2: RetExcept of its own.
    QTest::newRow("database library error") << 0 << unsigned(VKR_DB_SELECT_FAILED);
    QTest::newRow("standard exception") << 1 << unsigned(VKR_DB_SELECT_FAILED);
    QTest::newRow("own code passes") << 2 << unsigned(VKR_EMPLOYEE_ID_INVALID);
}

void DbErrorsTest::failuresBecomeTheGivenCode()
{
    QFETCH(int, thrown);
    QFETCH(unsigned, expected);
    try {
        withDbErrors(VKR_DB_SELECT_FAILED, [thrown] {
            if (thrown == 0)
                throw soci::soci_error("no such table: Nothing");
            if (thrown == 1)
                throw std::out_of_range("bad row");
            throw RetExcept(VKR_EMPLOYEE_ID_INVALID);
        });
        QFAIL("the failure must reach the caller");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), expected);
    }
}

void DbErrorsTest::resultPassesThrough()
{
    int calls = 0;
    const int value = withDbErrors(VKR_DB_FAILED, [&calls] { return ++calls * 42; });
    QCOMPARE(value, 42);
    std::string text = "x";
    std::string &same = withDbErrors(VKR_DB_FAILED, [&text]() -> std::string & { return text; });
    QCOMPARE(&same, &text);
}

QTEST_APPLESS_MAIN(DbErrorsTest)
#include "tst_dberrors.moc"
