/*
 * Pins the result-code texts of ErrorHelper, the event texts of EventErrorHelper, and the
 * exceptions that carry them. RetExcept takes its text from ErrorHelper when it is built, so any
 * translation is fixed at construction; throwEventError and throwRuntimeError throw
 * std::runtime_error with UTF-8 text. A marking translator shows which texts go through
 * translation and in which context, and the last test checks that VKR_RESULT_CODE is registered
 * with the meta-type system under its name.
 */
#include <stdexcept>

#include <QTest>
#include <QTranslator>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"

namespace {

// Marks every text of the two helper contexts, so a test can see that a text
// went through translation in the right context.
class MarkingTranslator : public QTranslator
{
public:
    // Answers only requests without disambiguation in the two helper contexts, putting the context
    // name in angle brackets before the source text; any other request gets an empty string, which
    // Qt treats as no translation.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(n);
        const QByteArray ctx(context);
        if (disambiguation == nullptr && (ctx == "ErrorHelper" || ctx == "EventErrorHelper"))
            return QStringLiteral("<%1> %2").arg(QString::fromLatin1(ctx), QString::fromUtf8(sourceText));
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class ErrorHelperTest : public QObject
{
    Q_OBJECT

private slots:
    void resultTexts_data();
    void resultTexts();
    void retExceptCarriesCodeThroughRethrow();
    void eventTexts_data();
    void eventTexts();
    void throwRuntimeErrorKeepsUtf8();
    void textsGoThroughTranslation();
    void resultCodeMetaType();
};

// Lists every code that has a text, with the exact text, so a changed wording or a new gap shows
// up here; several codes (262, 263, 1284, 1536, 4096) share "Unknown error.".
void ErrorHelperTest::resultTexts_data()
{
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("text");
    const auto row = [](unsigned code, const char *text) {
        // Rows are named by the decimal code, so a failing row reports its number.
        QTest::addRow("%u", code) << code << QString::fromUtf8(text);
    };
    row(0, "Ok");
    row(1, "Failed.");
    row(2, "Invalid parameter.");
    row(3, "Failed to allocate memory.");
    row(4, "Object was not found.");
    row(5, "Failed to start device.");
    row(6, "Failed to enroll all. Lumavisor was not found.");
    row(7, "Failed to identify employee.");
    row(8, "Failed to enroll employee's irises.");
    row(9, "Failed to unenroll employee's irises.");
    row(10, "Password was wrong.");
    row(11, "File already exists.");
    row(12, "Database was not found.");
    row(13, "Failed to open the database file.");
    row(14, "Database was corrupted.");
    row(15, "Database version is not supported.");
    row(17, "Password should not contain spaces.");
    row(18, "Please input the old password!");
    row(19, "Please input the new password!");
    row(20, "New password and old password are the same.");
    row(21, "Password must be at least 4 characters long.");
    row(22, "Please input the retyped new password!");
    row(23, "Retyped new password does not match the new password.");
    row(24, "Please input the password!");
    row(25, "Please input the confirm password!");
    row(26, "Confirm password does not match the password.");
    row(27, "Please input the retyped password!");
    row(28, "Password and retyped password must be the same.");
    row(256, "Failed to operate database.");
    row(257, "Failed to add database.");
    row(258, "Failed to select from database.");
    row(259, "Failed to update database.");
    row(260, "Failed to remove database.");
    row(261, "Failed to restore database.");
    row(262, "Unknown error.");
    row(263, "Unknown error.");
    row(264, "The path is invalid.");
    row(265, "Database already exists and being used. Cannot overwrite it.");
    row(266, "Please select specific path!");
    row(267, "Please input the database name!");
    row(268, "This item was changed by another program meanwhile. Nothing was changed; the page now shows it as it is stored.");
    row(512, "Department name is invalid.");
    row(513, "Department name already exists.");
    row(768, "Employee password was wrong.");
    row(769, "Employee ID is invalid.");
    row(770, "Employee avatar is invalid.");
    row(773, "Please input the employee ID!");
    row(774, "Employee ID cannot exceed 16 characters.");
    row(775, "Please input the first name!");
    row(776, "Please input the last name!");
    row(777, "The start of working day cannot add in a future time.");
    row(778, "The date of birth must be before the start of working date.");
    row(779, "First name is too long.");
    row(780, "Last name is too long.");
    row(781, "Email address is too long.");
    row(782, "Email address is invalid.");
    row(783, "Address is too long.");
    row(784, "Home phone is too long.");
    row(785, "Cell phone is too long.");
    row(786, "Employee does not use password.");
    row(787, "Employee does not exist.");
    row(788, "Employee was disabled.");
    row(789, "Failed to delete events. Cannot update start working date.");
    row(790, "Employee was disabled and is not allowed to check in/out.");
    row(1024, "It exceeds the maximum number of irises.");
    row(1280, "Event time is overlapped with other events.");
    row(1281, "The \"IN\" event must be before the \"OUT\" event.");
    row(1282, "Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
    row(1283, "Time duplicates with other event.");
    row(1284, "Unknown error.");
    row(1285, "Event time is invalid.");
    row(1536, "Unknown error.");
    row(1792, "Server is busy, please wait for a minute.");
    row(1793, "The system clock has been changed! Please contact Administrator to correct it!");
    row(1794, "Cannot start server.");
    row(1795, "There is no employee in the system.\n\nPlease log in as Administrator to add employees first!");
    row(1796, "Cannot start server.\n\nServerAddress in settings.ini is not an IP address.");
    row(1797, "Cannot start server.\n\nServerPort in settings.ini is not a port from 1 to 65535.");
    row(1798, "Cannot start server.\n\nServerAddress in settings.ini is not an IP address,\n"
              "and ServerPort is not a port from 1 to 65535.");
    row(1799, "Cannot start server.\n\nServerAddress in settings.ini is not an address of this PC.");
    row(1800, "Cannot start server.\n\nServerAddress in settings.ini is an IPv4 address in IPv6 form, which cannot be "
              "listened on:\nwrite it as an IPv4 address, such as 192.168.1.10.");
    row(1801, "Cannot start server.\n\nServerAddress in settings.ini is an address this PC cannot listen on.");
    row(1802, "Cannot start server.\n\nServerPort in settings.ini is a port this program may not open.");
    row(1872, "Connecting to server ...");
    row(1873, "Cannot connect to server, please check server's IP!");
    row(1874, "Server is too many connections.");
    row(1875, "Please wait for server response!");
    row(1876, "There is no employee in the system.\n\nPlease contact Administrator to add employees first!");
    row(2048, "All cameras are busied.");
    row(2304, "The captured image is enrollable but not in sufficient quality to warrant the best accuracy.\nThe subject is recommended to have his/her iris image recaptured with the eye opened widely and moved slowly towards to camera.");
    row(2305, "The captured image is matchable but not in sufficient quality to warrant the best accuracy.\nThe subject is recommended to have his/her iris image recaptured with the eye opened widely and moved slowly towards to camera.");
    row(2306, "The captured image's quality is not sufficient for enrollment.");
    row(2307, "The captured image's quality is not sufficient for matching.");
    row(2308, "The image is not matchable due to, e.g., occlusion, reflection, side-gazing, or blurriness.");
    row(4096, "Unknown error.");
    // getErrorMessage returns the %1 placeholder as it stands.
    row(4352, "Failed to delete %1 shift(s) because they have been assigned.");
    row(4353, "Please select one shift to delete!");
    row(4354, "You can only edit one shift at a time.");
    row(4355, "Please select one shift to edit!");
    row(4356, "Please select one shift to view assignment!");
    row(4357, "Please input the shift name!");
    row(4358, "Shift name is too long.");
    row(4359, "Duration between the start time and the end time of a shift must be greater than 1 and less than 24 hours.");
    row(4360, "Duration between the minimum time and the maximum time of a shift must be greater than 1 and less than 24 hours.");
    row(4361, "The maximum registration shift cannot be earlier than the end shift.");
    row(4362, "The minimum registration shift cannot be later than the start shift.");
    row(4363, "The maximum registration shift cannot be earlier than the end shift.");
    row(4364, "The break time cannot be greater or equal to the duration between the start shift and the end shift.");
    row(4365, "Shift name exists.");
    row(4608, "Please select one shift to assign!");
    row(4609, "Please select at least one employee to assign!");
    row(4610, "The [FROM] date must be earlier than the [TO] date!");
    row(4611, "Please select one employee to view assignment!");
    row(4612, "You can only view assignment for one employee at a time.");
    row(4613, "Assignment time cannot exceed one year.");
    row(4614, "Please select one exception to assign!");
    row(4615, "There is no any employee who in selected department.");
    row(4616, "Please select at least one department to assign!");
    row(4617, "Selected day of week(s) is invalid.");
    row(4618, "Assignment time cannot earlier than the start working date.");
    row(4864, "Please input rounding value in range [0, 30]!");
    row(4865, "Please select one rounding rule to delete!");
    row(4866, "You can only edit one rounding rule at a time.");
    row(4867, "Please select one rounding rule to edit!");
    row(4868, "[Time From] cannot be earlier than the minimum registration shift.");
    row(4869, "[Time From] must be earlier than [Time To].");
    row(4870, "[Time To] cannot be earlier than the minimum registration shift and later than the maximum registration shift.");
    row(4871, "[Time To] cannot be later than the maximum registration shift.");
    row(4872, "[Rounded Time] cannot be earlier than [Time From] and later than [Time To].");
    row(4873, "Time intervals cannot duplicate to each other.");
    row(4874, "[Time From] cannot be later than the maximum registration shift.");
    row(5120, "Please select one exception to delete!");
    row(5121, "Please input the exception name!");
    row(5122, "Exception name is too long.");
    row(5123, "Exception name exists.");
    row(5124, "You can only edit one exception at a time.");
    row(5125, "Please select one exception to edit!");
    row(5126, "Cannot delete this exception because employee assignments exist for it.");
    row(5200, "Report time cannot exceed one year.");
    row(5201, "Report time cannot exceed three months.");
    row(5202, "The start date must be before the end date.");
    row(5376, "Please select welcome message timeout value in range [1, 60]!");
    row(5377, "Please select shutdown camera timeout value in range [1, 60]!");
    row(5378, "Please select show bulletin timeout value in range [1, 60]!");
    row(5379, "Please select min. weekly working hours value in range [1, 99]!");
    row(5380, "Period time is invalid.");

    // Numbers that were never given a text
    for (unsigned code : {16u, 29u, 255u, 269u, 511u, 514u, 771u, 772u, 791u, 1023u, 1025u,
                          1286u, 1537u, 1803u, 1871u, 1877u, 2049u, 2309u, 4097u, 4366u,
                          4619u, 4875u, 5127u, 5203u, 5381u, 0xFFFFFFFFu})
        row(code, "Unknown error.");
}

// Each code is checked twice: getErrorMessage gives the text, and a RetExcept built from the code
// keeps the code and returns the same text, UTF-8 encoded, through what().
void ErrorHelperTest::resultTexts()
{
    QFETCH(unsigned, code);
    QFETCH(QString, text);
    QCOMPARE(ErrorHelper::getErrorMessage(code), text);

    const RetExcept e(code);
    QCOMPARE(e.getCode(), code);
    QCOMPARE(QString::fromUtf8(e.what()), text);
}

void ErrorHelperTest::retExceptCarriesCodeThroughRethrow()
{
    // A bare throw rethrows the same object, so a std::exception handler can still cast back to
    // RetExcept and read the code; a copy keeps both the code and the text.
    try {
        try {
            throw RetExcept(VKR_EVENT_IN_AFTER_OUT);
        } catch (const RetExcept &) {
            throw;
        }
    } catch (const std::exception &e) {
        const auto *ret = dynamic_cast<const RetExcept *>(&e);
        QVERIFY(ret != nullptr);
        QCOMPARE(ret->getCode(), unsigned(VKR_EVENT_IN_AFTER_OUT));
        const RetExcept copy = *ret;
        QCOMPARE(copy.getCode(), 1281u);
        QCOMPARE(QByteArray(copy.what()), QByteArray("The \"IN\" event must be before the \"OUT\" event."));
    }
}

void ErrorHelperTest::eventTexts_data()
{
    // Event errors are numbered 0 to 10, and 2 and 4 share a text; any other value, negative or a
    // result code, gives "Unknown error" with no full stop, unlike ErrorHelper's unknown text.
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("text");
    const QByteArray pairTooLong("Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
    QTest::newRow("0") << 0 << QByteArray("Event time must be later than the start of working date.");
    QTest::newRow("1") << 1 << QByteArray("The \"IN\" event must be followed by \"OUT\" event.");
    QTest::newRow("2") << 2 << pairTooLong;
    QTest::newRow("3") << 3 << QByteArray("The current event should be later than the previous normal event.");
    QTest::newRow("4 same as 2") << 4 << pairTooLong;
    QTest::newRow("5") << 5 << QByteArray("Cannot add this event. The \"IN\" event must be followed by \"OUT\" event.");
    QTest::newRow("6") << 6 << QByteArray("Cannot add this event. The \"IN\" event must be followed by \"OUT\" event of the same event classification.");
    QTest::newRow("7") << 7 << QByteArray("Cannot add this event. The \"IN\" event exists.");
    QTest::newRow("8") << 8 << QByteArray("Cannot add event in a future time.");
    QTest::newRow("9") << 9 << QByteArray("Cannot update event in a future time.");
    QTest::newRow("10") << 10 << QByteArray("Only allowed to add both \"IN\" - \"OUT\" events.");
    QTest::newRow("11 no full stop") << 11 << QByteArray("Unknown error");
    QTest::newRow("negative") << -1 << QByteArray("Unknown error");
    QTest::newRow("result code") << 1281 << QByteArray("Unknown error");
}

// Three routes must give the same bytes: errorText's source text, getErrorMessage as a
// std::string, and the runtime_error from throwEventError; -1 reaches errorText as a large
// unsigned value and still gets the unknown text.
void ErrorHelperTest::eventTexts()
{
    QFETCH(int, code);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray(EventErrorHelper::errorText(unsigned(code))), text);
    QCOMPARE(QByteArray::fromStdString(EventErrorHelper::getErrorMessage(code)), text);
    try {
        throwEventError(code);
        QFAIL("throwEventError returned");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QByteArray(e.what()), text);
    }
}

// Non-ASCII letters, quotes and a newline must come back unchanged when what() is read as UTF-8.
void ErrorHelperTest::throwRuntimeErrorKeepsUtf8()
{
    const QString text = QStringLiteral("Ca\u00f1\u00f3n \u0e01 \"x\"\nnext");
    try {
        throwRuntimeError(text);
        QFAIL("throwRuntimeError returned");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), text);
    }
}

void ErrorHelperTest::textsGoThroughTranslation()
{
    MarkingTranslator translator;
    // installTranslator returns true once the translator is added; removeTranslator returns true
    // when it was found and removed.
    QVERIFY(QCoreApplication::installTranslator(&translator));

    // All three texts are built while the translator is installed, including the fallback unknown
    // texts of both helpers, so each carries its context mark.
    const RetExcept known(VKR_DB_FAILED);
    const RetExcept unknown(16);
    const std::string eventText = EventErrorHelper::getErrorMessage(11);
    QVERIFY(QCoreApplication::removeTranslator(&translator));

    // The text is fixed when the exception is built: removing the
    // translator afterwards changes nothing already made.
    QCOMPARE(QByteArray(known.what()), QByteArray("<ErrorHelper> Failed to operate database."));
    QCOMPARE(QByteArray(unknown.what()), QByteArray("<ErrorHelper> Unknown error."));
    QCOMPARE(QByteArray::fromStdString(eventText), QByteArray("<EventErrorHelper> Unknown error"));
    // errorText stays the untranslated source.
    QCOMPARE(QByteArray(EventErrorHelper::errorText(11)), QByteArray("Unknown error"));

    // Built after removal, the same code gives the plain source text.
    QCOMPARE(QByteArray(RetExcept(VKR_DB_FAILED).what()), QByteArray("Failed to operate database."));
}

void ErrorHelperTest::resultCodeMetaType()
{
    // After registration the enum can be found by its name string, that type equals the one Qt
    // derives from the enum itself, and a QVariant returns the stored enum value unchanged.
    registerResultCodeMetaType();
    const QMetaType type = QMetaType::fromName("VKR_RESULT_CODE");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<VKR_RESULT_CODE>());

    const QVariant v = QVariant::fromValue(VKR_SERVER_BUSY);
    QCOMPARE(v.value<VKR_RESULT_CODE>(), VKR_SERVER_BUSY);
}

QTEST_GUILESS_MAIN(ErrorHelperTest)
#include "tst_errorhelper.moc"
