/*
 * Tests the object that setModeHelper places in the program-wide modeHelper holder for each
 * application mode. The data-driven case checks how mapResultCode turns a result code into one
 * suited to the mode. The last case checks that an unknown mode leaves the holder empty and that
 * calls through it then throw. It also checks that two local modes are served by one shared
 * object.
 */
#include <QTest>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"

class ModeHelperTest : public QObject
{
    Q_OBJECT

private slots:
    void mapResultCode_data();
    void mapResultCode();
    void unknownModeEmptiesHolder();
};

// Each row gives a mode number, an input code and the code the mode's helper is expected to
// return. A missing employee is reported as a server-side code in modes 0 and 1 and as a
// client-side code in mode 2.
void ModeHelperTest::mapResultCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<unsigned>("expected");
    QTest::newRow("stand-alone, no employee") << 0 << unsigned(VKR_NO_EMPLOYEE) << unsigned(VKR_NO_EMPLOYEE_SERVER);
    QTest::newRow("server, no employee") << 1 << unsigned(VKR_NO_EMPLOYEE) << unsigned(VKR_NO_EMPLOYEE_SERVER);
    QTest::newRow("client, no employee") << 2 << unsigned(VKR_NO_EMPLOYEE) << unsigned(VKR_NO_EMPLOYEE_CLIENT);
    // Codes other than the missing-employee one are expected back unchanged in every mode,
    // including VKR_OK.
    QTest::newRow("stand-alone, busy") << 0 << unsigned(VKR_SERVER_BUSY) << unsigned(VKR_SERVER_BUSY);
    QTest::newRow("server, busy") << 1 << unsigned(VKR_SERVER_BUSY) << unsigned(VKR_SERVER_BUSY);
    QTest::newRow("client, busy") << 2 << unsigned(VKR_SERVER_BUSY) << unsigned(VKR_SERVER_BUSY);
    QTest::newRow("client, ok") << 2 << unsigned(VKR_OK) << unsigned(VKR_OK);
}

void ModeHelperTest::mapResultCode()
{
    QFETCH(int, mode);
    QFETCH(unsigned, code);
    QFETCH(unsigned, expected);
    // The helper is replaced before each row, so a row never sees the helper left by the row
    // before it.
    setModeHelper(mode);
    QCOMPARE(modeHelper->mapResultCode(code), expected);
}

void ModeHelperTest::unknownModeEmptiesHolder()
{
    // Starting from a filled holder shows that mode 7 actively empties it, rather than merely
    // failing to fill it.
    setModeHelper(APP_MODE_CLIENT);
    QVERIFY(modeHelper.get());
    setModeHelper(7);
    QCOMPARE(modeHelper.get(), nullptr);
    // With the holder empty, the call through operator-> is expected to throw RetExcept rather
    // than dereference a null pointer.
    QVERIFY_THROWS_EXCEPTION(RetExcept, modeHelper->mapResultCode(VKR_NO_EMPLOYEE));
    // Switching back finds the same program-wide service again.
    setModeHelper(APP_MODE_STANDALONE);
    // Stand-alone and server modes are expected to give the very same object, so comparing raw
    // pointers is enough.
    IModeHelper *first = modeHelper.get();
    setModeHelper(APP_MODE_SERVER);
    QCOMPARE(modeHelper.get(), first);
}

QTEST_GUILESS_MAIN(ModeHelperTest)
#include "tst_modehelper.moc"
