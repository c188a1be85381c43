/*
 * Exercises the plain record types of the core library: how AttendanceEvent builds the text whose
 * digest identifies a stored event, how AvatarData and IrisTemplate own their byte buffers through
 * copy, move, self-assignment and reuse of their own bytes, how Employee and Bulletin carry those
 * buffers along, how Shift keeps its rounding rules, and when two EmployeeShift or
 * EmployeeException rows count as equal. The helpers in the anonymous namespace turn buffers into
 * QByteArray so tests compare content rather than pointers, and build the one row table that both
 * equality tests share. Each equality row runs under several time zones, so its result cannot
 * hinge on the process zone.
 */
#include <cstring>
#include <vector>

#include <QMetaType>
#include <QTest>
#include <QVariant>

#include "core/attendanceevent.h"
#include "core/avatardata.h"
#include "core/bulletin.h"
#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/employeestatus.h"
#include "core/exception.h"
#include "core/hash.h"
#include "core/iristemplate.h"
#include "core/metatypes.h"
#include "core/roundingrule.h"
#include "core/settinginfo.h"
#include "core/shift.h"
#include "iristemplates.h"
#include "scopedtimezone.h"
#include "tmfields.h"

namespace {

// Copies exactly getLength() bytes from the avatar's buffer, so comparisons check content and not
// addresses; an avatar with no bytes gives an empty array.
QByteArray bytesOf(const AvatarData &avatar)
{
    return QByteArray(avatar.getData(), avatar.getLength());
}

// Same for a template, reading data.length bytes from data.data; the cast is needed because the
// template keeps its bytes as unsigned char.
QByteArray bytesOf(const IrisTemplate &tmpl)
{
    return QByteArray(reinterpret_cast<const char *>(tmpl.data.data), tmpl.data.length);
}

// Assigns through a reference so the compiler sees no self-assignment.
template <class T>
void assignToSelf(T &value)
{
    // Both names refer to one object, so the assignment below hands the type's operator its own
    // object as source; the tests then check that the content survived.
    T &alias = value;
    value = alias;
}

RoundingRule makeRule(int id)
{
    // Only the ID is set; the rule tests tell rules apart by ID alone.
    RoundingRule rule;
    rule.ID = id;
    return rule;
}

// Returns the rule IDs in the order getRoundingRules hands the rules out, so one vector comparison
// checks both content and order.
std::vector<int> ruleIds(const Shift &shift)
{
    std::vector<RoundingRule> rules;
    shift.getRoundingRules(&rules);
    std::vector<int> ids;
    for (const RoundingRule &rule : rules)
        ids.push_back(rule.ID);
    return ids;
}

// How a row of the assignment equality table differs from the reference row.
enum RowChange {
    NoChange,
    FromTimeOfDay,
    ToTimeOfDay,
    FromIntoDstGap,
    OtherFromDay,
    OtherToDay,
    OtherToMonth,
    OtherEmployee,
    OtherKind,
    OtherWeekday,
    CopiedFields,
};

// Edits only fields that both EmployeeShift and EmployeeException have, so one switch serves both
// row types; each case moves the copy b one step away from the reference row its caller built.
template <class Row>
void applyChange(Row &row, RowChange change)
{
    switch (change) {
    case NoChange:
        break;
    // The reference FromDate is 00:00:00; this makes it 23:59:00 on the same day, and the table
    // expects the rows still equal, so the time of day is not compared.
    case FromTimeOfDay:
        row.FromDate.tm_hour = 23;
        row.FromDate.tm_min = 59;
        break;
    // The reference ToDate is 23:59:59; setting the hour to 0 and the second to 1 gives 00:59:01
    // on the same day, again expected equal.
    case ToTimeOfDay:
        row.ToDate.tm_hour = 0;
        row.ToDate.tm_sec = 1;
        break;
    case FromIntoDstGap:
        // 01:30 does not exist on 31 March 2024 in London; the date still counts.
        row.FromDate = makeTm(2024, 3, 31, 1, 30);
        break;
    // The tm is edited without normalising, so only the day number drops by one; the table expects
    // this to make the rows differ.
    case OtherFromDay:
        row.FromDate.tm_mday -= 1;
        break;
    case OtherToDay:
        row.ToDate.tm_mday -= 1;
        break;
    // tm_mon counts months from zero; adding one moves ToDate to the next month with the same day
    // number, expected unequal.
    case OtherToMonth:
        row.ToDate.tm_mon += 1;
        break;
    case OtherEmployee:
        row.EmployeeID = "E02";
        break;
    // The reference rows use DayOfWeek 1, so 7 is simply another value.
    case OtherWeekday:
        row.DayOfWeek = 7;
        break;
    // The table expects these two name fields to be left out of the comparison, so rows differing
    // only here stay equal.
    case CopiedFields:
        row.EmployeeName = "Someone Else";
        row.DepartmentName = "Elsewhere";
        break;
    // Each caller changes its own kind field after applyChange: ShiftID for shift rows,
    // ExceptionID for exception rows.
    case OtherKind:
        break; // differs per row type, set by the caller
    }
}

// Shared by both _data slots. The change column holds the enum as int so the enum needs no
// meta-type registration for QTest; equal is what operator== must give in both orders.
void assignmentEqualityTable()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same row") << int(NoChange) << true;
    QTest::newRow("other time of day of FromDate") << int(FromTimeOfDay) << true;
    QTest::newRow("other time of day of ToDate") << int(ToTimeOfDay) << true;
    QTest::newRow("FromDate in a daylight-saving gap") << int(FromIntoDstGap) << true;
    QTest::newRow("other calendar day of FromDate") << int(OtherFromDay) << false;
    QTest::newRow("other calendar day of ToDate") << int(OtherToDay) << false;
    QTest::newRow("other month of ToDate") << int(OtherToMonth) << false;
    QTest::newRow("other employee") << int(OtherEmployee) << false;
    QTest::newRow("other shift or kind") << int(OtherKind) << false;
    QTest::newRow("other weekday") << int(OtherWeekday) << false;
    QTest::newRow("copied names differ") << int(CopiedFields) << true;
}

// Each equality row is repeated under each zone in turn, London among them for its daylight-saving
// gap, so a comparison that went through local time would show up as a zone-dependent failure.
const char *const zones[] = {"Asia/Bangkok", "America/Bogota", "Europe/London"};

} // namespace

// Each private slot is a test function QTest runs in declaration order; a slot ending in _data
// fills the rows for the slot of the same name without it.
class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void eventTextForm_data();
    void eventTextForm();
    void eventHash_data();
    void eventHash();
    void eventTextIgnoresCopies();
    void formatTmBuffer();

    void defaults();
    void selfAssignment();

    void avatarCopiesAreDeep();
    void avatarSetData_data();
    void avatarSetData();
    void avatarSetOwnBytes();
    void avatarMove();
    void templateCopiesAreDeep();
    void templateCopyData();
    void templateMove();
    void employeeCopiesAvatarDeeply();

    void addRoundingRules();
    void getRoundingRulesReplacesOut();

    void employeeShiftEquality_data();
    void employeeShiftEquality();
    void employeeExceptionEquality_data();
    void employeeExceptionEquality();

    void metaTypes();
};

// The time is given as a QDateTime only for readable rows; eventTextForm takes its parts apart and
// builds the tm with makeTm.
void RecordsTest::eventTextForm_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<int>("edited");
    QTest::addColumn<QString>("text");

    QTest::newRow("IN of E01, not edited") << QDateTime(QDate(2014, 4, 15), QTime(8, 0, 0)) << 0 << "E01" << 0
                                           << "2014/04/15 08:00:000E010";
    // Traces the format: date and time as YYYY/MM/DD HH:MM:SS, then event type 1, employee ID A
    // and edited flag 1, with no separators, so the time 03:04:05 is followed directly by 1A1.
    QTest::newRow("OUT of A, edited") << QDateTime(QDate(2015, 1, 2), QTime(3, 4, 5)) << 1 << "A" << 1
                                      << "2015/01/02 03:04:051A1";
    QTest::newRow("last second of a year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << 1 << "7" << 0
                                           << "1999/12/31 23:59:59170";
    // With an empty ID the type digit and the edited digit sit side by side: 00:00:00, then 0,
    // then 1.
    QTest::newRow("empty employee ID") << QDateTime(QDate(2030, 6, 1), QTime(0, 0, 0)) << 0 << "" << 1
                                       << "2030/06/01 00:00:0001";
    // A non-ASCII ID goes in and comes out as the same UTF-8 bytes, copied rather than escaped.
    QTest::newRow("UTF-8 employee ID") << QDateTime(QDate(2020, 2, 29), QTime(12, 30, 0)) << 0
                                       << QString::fromUtf8("Nguy\xe1\xbb\x85n-1") << 0
                                       << QString::fromUtf8("2020/02/29 12:30:000Nguy\xe1\xbb\x85n-10");
}

void RecordsTest::eventTextForm()
{
    QFETCH(QDateTime, time);
    QFETCH(int, type);
    QFETCH(QString, employeeId);
    QFETCH(int, edited);
    QFETCH(QString, text);

    // Built from the separate fields so the test does not depend on how QDateTime would convert to
    // local time.
    AttendanceEvent event;
    event.EventTime = makeTm(time.date().year(), time.date().month(), time.date().day(), time.time().hour(),
                             time.time().minute(), time.time().second());
    event.EventType = type;
    // toStdString gives UTF-8, which is how the non-ASCII row reaches the record.
    event.EmployeeID = employeeId.toStdString();
    event.IsEdited = edited;
    QCOMPARE(QString::fromStdString(event.toString()), text);
}

// The texts are exactly those eventTextForm expects for its first two rows, so these digests tie
// stored events to that text form.
void RecordsTest::eventHash_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("hash");
    QTest::newRow("IN of E01") << QByteArray("2014/04/15 08:00:000E010")
                               << QByteArray("57aa33cacd5f7ef58b90e6fb374ea831c249ec02adb804cb2885cf4aff64cec9");
    QTest::newRow("edited OUT of A") << QByteArray("2015/01/02 03:04:051A1")
                                     << QByteArray("2f13ba37d5393f91535b4dba6dfe2644803d4ecb54c16a09b4d2ff73992d2849");
}

// Stored events are identified by these digests: the text form must not drift.
void RecordsTest::eventHash()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, hash);
    std::string digest;
    // hashString reports success through its return value and writes the digest into the out
    // string; it must succeed before the digest is compared as lowercase hex text.
    QVERIFY(hashString(text.toStdString(), "", digest));
    QCOMPARE(QByteArray::fromStdString(digest), hash);
}

// Only time, type, ID and edited flag belong in the text: every other field, and the weekday and
// daylight-saving fields of the tm, may change without changing it, so refreshing Hash or the
// copied names leaves an event's digest as it was.
void RecordsTest::eventTextIgnoresCopies()
{
    AttendanceEvent event;
    event.EventTime = makeTm(2014, 4, 15, 8, 0, 0);
    event.EmployeeID = "E01";
    const std::string before = event.toString();

    event.ID = 42;
    event.Hash = "stale";
    event.EmployeeName = "Ann Lee";
    event.DeptName = "Sales";
    event.IsActive = 0;
    // Set by hand without touching the date, so the text must come from the date and time fields
    // alone.
    event.EventTime.tm_wday = 3;
    event.EventTime.tm_isdst = 1;
    QCOMPARE(event.toString(), before);
}

void RecordsTest::formatTmBuffer()
{
    const tm t = makeTm(2014, 4, 15, 8, 0, 0);
    QCOMPARE(formatTm(t, "%Y-%m-%d"), std::string("2014-04-15"));
    QCOMPARE(formatTm(t, ""), std::string());
    // A result longer than the buffer yields nothing rather than a cut text.
    const std::string tooLong(300, 'x');
    QCOMPARE(formatTm(t, tooLong.c_str()), std::string());
    // 255 characters come back whole while 300 give an empty string, so the size limit lies
    // between these two lengths.
    const std::string fits(255, 'x');
    QCOMPARE(formatTm(t, fits.c_str()), fits);
}

// Pins the starting values of each record; an Employee starts active with no templates and no
// photo buffer at all, a null pointer rather than an empty allocation.
void RecordsTest::defaults()
{
    const Employee employee;
    QCOMPARE(employee.IsActive, 1);
    QCOMPARE(employee.AutoID, 0);
    QCOMPARE(employee.templateCount(), 0);
    Employee mutableEmployee;
    QCOMPARE(mutableEmployee.getAvatar(false)->getLength(), 0);
    QVERIFY(mutableEmployee.getAvatar(false)->getData() == nullptr);

    const AttendanceEvent event;
    QCOMPARE(event.EventType, 0);
    QCOMPARE(event.IsActive, 1);

    const Exception kind;
    QCOMPARE(kind.PaidCoefficient, 1.0);
    QCOMPARE(kind.WorkCoefficient, 1.0);
    QCOMPARE(kind.Paid.tm_hour + kind.Paid.tm_min + kind.Paid.tm_sec + kind.Paid.tm_mday, 0);

    const SettingInfo settings;
    QCOMPARE(settings.AllowSysClockChanged, 1);

    const IrisTemplate tmpl;
    QCOMPARE(tmpl.data.length, 0);
    QVERIFY(tmpl.data.data == nullptr);
    QCOMPARE(tmpl.EyeSide, 0);

    const Shift shift;
    QCOMPARE(ruleIds(shift), std::vector<int>());
    QCOMPARE(shift.RoundUpIn, 0);
    QCOMPARE(shift.RoundUpOut, 0);

    const Bulletin bulletin;
    QCOMPARE(bulletin.Target, int(AllTarget));
    QCOMPARE(bulletin.StartDate.tm_year, 0);

    const EmployeeStatus status;
    QCOMPARE(status.EventType, 0);
    QVERIFY(status.EmployeeName.empty());
}

// Self-assignment of each type that owns a buffer or a list; after it, every field the test set
// must still read back as before.
void RecordsTest::selfAssignment()
{
    Employee employee;
    employee.EmployeeID = "E01";
    // Two templates and a photo give Employee both kinds of owned data to keep through
    // self-assignment.
    employee.setTemplates({templateOf("left", 2), templateOf("right", 1)});
    employee.setAvatarBytes("png", 3);
    assignToSelf(employee);
    QCOMPARE(employee.EmployeeID, std::string("E01"));
    QCOMPARE(employee.templateCount(), 2);
    QCOMPARE(bytesOf(*employee.getAvatar(false)), QByteArray("png"));

    IrisTemplate tmpl = templateOf("bytes", 1);
    assignToSelf(tmpl);
    QCOMPARE(bytesOf(tmpl), QByteArray("bytes"));

    AvatarData avatar;
    avatar.setData(4, "abcd");
    assignToSelf(avatar);
    QCOMPARE(bytesOf(avatar), QByteArray("abcd"));

    AttendanceEvent event;
    event.EmployeeID = "E01";
    event.Hash = "h";
    assignToSelf(event);
    QCOMPARE(event.EmployeeID, std::string("E01"));
    QCOMPARE(event.Hash, std::string("h"));

    Bulletin bulletin;
    bulletin.Title = "Notice";
    // The bulletin holds a copy of employee, templates and photo included, so its self-assignment
    // copies nested owned data too.
    bulletin.setTargetEmployees({employee});
    assignToSelf(bulletin);
    bulletin.Target = EmpTarget;
    std::vector<Employee> targets;
    bulletin.getTargetEmployees(&targets);
    QCOMPARE(bulletin.Title, std::string("Notice"));
    QCOMPARE(int(targets.size()), 1);
    QCOMPARE(targets[0].EmployeeID, std::string("E01"));

    Shift shift;
    shift.addRoundingRules({makeRule(1), makeRule(2)});
    assignToSelf(shift);
    QCOMPARE(ruleIds(shift), (std::vector<int>{1, 2}));
}

void RecordsTest::avatarCopiesAreDeep()
{
    AvatarData source;
    source.setData(5, "photo");
    AvatarData copy(source);
    AvatarData assigned;
    assigned.setData(2, "xy");
    assigned = source;

    // Different pointers show each copy got its own buffer; rewriting source afterwards then shows
    // both copies still hold the old bytes.
    QVERIFY(copy.getData() != source.getData());
    QVERIFY(assigned.getData() != source.getData());
    source.setData(3, "new");
    QCOMPARE(bytesOf(copy), QByteArray("photo"));
    QCOMPARE(bytesOf(assigned), QByteArray("photo"));

    // Copying an empty photo empties the target.
    assigned = AvatarData();
    QCOMPARE(assigned.getLength(), 0);
    QVERIFY(assigned.getData() == nullptr);
}

// Each row first has the avatar hold old, so a clearing row proves earlier bytes are dropped, not
// just that nothing is written.
void RecordsTest::avatarSetData_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("withBytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole buffer") << 6 << true << QByteArray("abcdef");
    // Length 2 takes only the first two bytes of the six-byte text, giving ab.
    QTest::newRow("first bytes only") << 2 << true << QByteArray("ab");
    QTest::newRow("zero length clears") << 0 << true << QByteArray();
    QTest::newRow("negative length clears") << -4 << true << QByteArray();
    // A null pointer clears even with a positive length.
    QTest::newRow("null bytes clear") << 6 << false << QByteArray();
}

void RecordsTest::avatarSetData()
{
    QFETCH(int, length);
    QFETCH(bool, withBytes);
    QFETCH(QByteArray, expected);

    AvatarData avatar;
    avatar.setData(3, "old");
    avatar.setData(length, withBytes ? "abcdef" : nullptr);
    QCOMPARE(bytesOf(avatar), expected);
    // Content and pointer agree in every row: an avatar with no bytes has a null buffer, not an
    // empty allocated one.
    QCOMPARE(avatar.getData() == nullptr, expected.isEmpty());

    Employee employee;
    employee.setAvatarBytes("old", 3);
    // Employee::setAvatarBytes takes the bytes first and the length second, the reverse of
    // AvatarData::setData; both must give the same bytes for each row.
    employee.setAvatarBytes(withBytes ? "abcdef" : nullptr, length);
    QCOMPARE(bytesOf(*employee.getAvatar(false)), expected);
}

// setData gets a pointer into the avatar's own buffer, so the bytes must be taken before the old
// buffer is let go.
void RecordsTest::avatarSetOwnBytes()
{
    AvatarData avatar;
    avatar.setData(5, "photo");
    avatar.setData(avatar.getLength(), avatar.getData());
    QCOMPARE(bytesOf(avatar), QByteArray("photo"));
    // Takes 2 bytes starting at offset 3 of photo, which gives to.
    avatar.setData(2, avatar.getData() + 3);
    QCOMPARE(bytesOf(avatar), QByteArray("to"));
}

// A move hands over the buffer itself, at the same address, and leaves the source with length 0
// and a null pointer.
void RecordsTest::avatarMove()
{
    AvatarData source;
    source.setData(5, "photo");
    const char *bytes = source.getData();
    AvatarData moved(std::move(source));
    QVERIFY(moved.getData() == bytes);
    QCOMPARE(source.getLength(), 0);
    QVERIFY(source.getData() == nullptr);

    AvatarData target;
    target.setData(2, "xy");
    target = std::move(moved);
    QCOMPARE(bytesOf(target), QByteArray("photo"));
    QCOMPARE(moved.getLength(), 0);
}

// Building a template from a TemplateData copies the bytes it points at: overwriting raw
// afterwards leaves the template unchanged, and its ID, employee and eye side start at zero or
// empty.
void RecordsTest::templateCopiesAreDeep()
{
    QByteArray raw("template-bytes");
    TemplateData view;
    view.length = raw.size();
    view.data = reinterpret_cast<unsigned char *>(raw.data());
    IrisTemplate fromData(view);
    QCOMPARE(fromData.ID, 0);
    QVERIFY(fromData.EmployeeID.empty());
    QCOMPARE(fromData.EyeSide, 0);
    QVERIFY(fromData.data.data != view.data);
    raw[0] = 'X';
    QCOMPARE(bytesOf(fromData), QByteArray("template-bytes"));

    fromData.ID = 7;
    fromData.EmployeeID = "E01";
    fromData.EyeSide = 2;
    IrisTemplate copy(fromData);
    IrisTemplate assigned = templateOf("other", 1);
    assigned = fromData;
    // Copy construction and copy assignment must give the same result, so one loop checks both,
    // including a separate buffer for each.
    for (const IrisTemplate *tmpl : {&copy, &assigned}) {
        QCOMPARE(tmpl->ID, 7);
        QCOMPARE(tmpl->EmployeeID, std::string("E01"));
        QCOMPARE(tmpl->EyeSide, 2);
        QVERIFY(tmpl->data.data != fromData.data.data);
        QCOMPARE(bytesOf(*tmpl), QByteArray("template-bytes"));
    }

    // Assigning a template without bytes leaves none.
    assigned = IrisTemplate();
    QCOMPARE(assigned.data.length, 0);
    QVERIFY(assigned.data.data == nullptr);
}

void RecordsTest::templateCopyData()
{
    IrisTemplate tmpl = templateOf("abc", 1);

    // data here points into the template itself; its bytes must survive being copied onto
    // themselves.
    tmpl.copyData(tmpl.data); // its own bytes
    QCOMPARE(bytesOf(tmpl), QByteArray("abc"));

    TemplateData empty;
    empty.length = 5; // length without bytes
    tmpl.copyData(empty);
    QCOMPARE(tmpl.data.length, 0);
    QVERIFY(tmpl.data.data == nullptr);

    tmpl = templateOf("abc", 1);
    unsigned char byte = 'z';
    // A pointer with length zero clears just as a length without a pointer does; either way the
    // template ends with a null buffer.
    TemplateData zeroLength;
    zeroLength.data = &byte;
    tmpl.copyData(zeroLength);
    QCOMPARE(tmpl.data.length, 0);
    QVERIFY(tmpl.data.data == nullptr);

    tmpl = templateOf("abc", 1);
    // releaseData drops only the bytes; EyeSide and the other fields stay as they were.
    tmpl.releaseData();
    QCOMPARE(tmpl.data.length, 0);
    QVERIFY(tmpl.data.data == nullptr);
    QCOMPARE(tmpl.EyeSide, 1);
}

void RecordsTest::templateMove()
{
    IrisTemplate source = templateOf("abc", 2);
    source.EmployeeID = "E01";
    const unsigned char *bytes = source.data.data;
    IrisTemplate moved(std::move(source));
    QVERIFY(moved.data.data == bytes);
    QVERIFY(source.data.data == nullptr);
    QCOMPARE(source.data.length, 0);

    IrisTemplate target = templateOf("xy", 1);
    target = std::move(moved);
    // The move assignment takes source's buffer together with its eye side and employee, replacing
    // the xy bytes target held before.
    QVERIFY(target.data.data == bytes);
    QCOMPARE(target.EyeSide, 2);
    QCOMPARE(target.EmployeeID, std::string("E01"));
    QVERIFY(moved.data.data == nullptr);
}

void RecordsTest::employeeCopiesAvatarDeeply()
{
    Employee source;
    source.EmployeeID = "E01";
    source.Birthday = makeTm(1980, 5, 17);
    source.setAvatarBytes("png-bytes", 9);
    source.setTemplates({templateOf("left", 2)});

    // The copy gets its own avatar buffer and its own copies of the templates, checked below by
    // pointer and by content.
    Employee copy(source);
    QCOMPARE(copy.EmployeeID, std::string("E01"));
    QCOMPARE(copy.Birthday.tm_mday, 17);
    QVERIFY(copy.getAvatar(false)->getData() != source.getAvatar(false)->getData());
    QCOMPARE(bytesOf(*copy.getAvatar(false)), QByteArray("png-bytes"));

    std::vector<IrisTemplate> copied;
    copy.getTemplates(&copied);
    QCOMPARE(int(copied.size()), 1);
    QCOMPARE(bytesOf(copied[0]), QByteArray("left"));

    // Assigning from an employee without a photo leaves none.
    Employee withoutPhoto;
    copy = withoutPhoto;
    QCOMPARE(copy.getAvatar(false)->getLength(), 0);
    QCOMPARE(copy.templateCount(), 0);
}

// addRoundingRules returns how many rules it appended, 0 for an empty list and 3 for three, and
// rules already there stay ahead of the new ones.
void RecordsTest::addRoundingRules()
{
    Shift shift;
    shift.addRoundingRules({makeRule(1), makeRule(2)});

    QCOMPARE(shift.addRoundingRules({}), 0);
    QCOMPARE(ruleIds(shift), (std::vector<int>{1, 2}));

    QCOMPARE(shift.addRoundingRules({makeRule(3), makeRule(4), makeRule(5)}), 3);
    QCOMPARE(ruleIds(shift), (std::vector<int>{1, 2, 3, 4, 5}));

    // Copies carry the rules.
    const Shift copy(shift);
    QCOMPARE(ruleIds(copy), (std::vector<int>{1, 2, 3, 4, 5}));
}

void RecordsTest::getRoundingRulesReplacesOut()
{
    Shift shift;
    shift.addRoundingRules({makeRule(8)});
    // A null out pointer is accepted; the test passes as long as the call returns.
    shift.getRoundingRules(nullptr);

    std::vector<RoundingRule> out{makeRule(1), makeRule(2)};
    // The two entries already in out are replaced, not kept: the result holds only the one rule of
    // the shift.
    shift.getRoundingRules(&out);
    QCOMPARE(int(out.size()), 1);
    QCOMPARE(out[0].ID, 8);
}

void RecordsTest::employeeShiftEquality_data()
{
    assignmentEqualityTable();
}

// Builds reference row a and copy b, applies the row's change to b, and checks ==, its mirror and
// != against the expected result under each zone, naming the zone on failure.
void RecordsTest::employeeShiftEquality()
{
    QFETCH(int, change);
    QFETCH(bool, equal);

    for (const char *zone : zones) {
        ScopedTimeZone tz(zone);
        EmployeeShift a;
        a.ShiftID = 3;
        a.EmployeeID = "E01";
        a.FromDate = makeTm(2024, 3, 31, 0, 0, 0);
        a.ToDate = makeTm(2024, 4, 30, 23, 59, 59);
        a.DayOfWeek = 1;
        a.Enabled = 1;
        a.ShiftName = "Day";
        EmployeeShift b = a;
        applyChange(b, RowChange(change));
        // ShiftID is the kind field of a shift row.
        if (change == OtherKind)
            b.ShiftID = 4;
        // By the CopiedFields row, ShiftName, Enabled, IsDefault and StartShift take no part in
        // equality, so rows differing only here stay equal.
        if (change == CopiedFields) {
            b.ShiftName = "Night";
            b.Enabled = 0;
            b.IsDefault = 1;
            b.StartShift.tm_hour = 22;
        }
        QVERIFY2((a == b) == equal, zone);
        QVERIFY2((b == a) == equal, zone);
        QVERIFY2((a != b) == !equal, zone);
    }
}

void RecordsTest::employeeExceptionEquality_data()
{
    assignmentEqualityTable();
}

// Same checks for exception rows; ExceptionID is the kind field and ExceptionName the copied one.
void RecordsTest::employeeExceptionEquality()
{
    QFETCH(int, change);
    QFETCH(bool, equal);

    for (const char *zone : zones) {
        ScopedTimeZone tz(zone);
        EmployeeException a;
        a.ExceptionID = 2;
        a.EmployeeID = "E01";
        a.FromDate = makeTm(2024, 3, 31, 0, 0, 0);
        a.ToDate = makeTm(2024, 4, 30, 23, 59, 59);
        a.DayOfWeek = 1;
        a.ExceptionName = "Leave";
        EmployeeException b = a;
        applyChange(b, RowChange(change));
        if (change == OtherKind)
            b.ExceptionID = 5;
        if (change == CopiedFields)
            b.ExceptionName = "Sick";
        QVERIFY2((a == b) == equal, zone);
        QVERIFY2((b == a) == equal, zone);
        QVERIFY2((a != b) == !equal, zone);
    }
}

void RecordsTest::metaTypes()
{
    // Registration has to come first: QMetaType::fromName finds a type only once it is registered
    // under that name.
    registerMetaTypes();
    for (const char *name : {"Employee", "Department", "Bulletin", "VKR_EVENT_TYPE", "Shift", "VKR_RESULT_CODE"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    // The name must map to the same meta type as the C++ type, not to a second registration.
    QCOMPARE(QMetaType::fromName("Employee"), QMetaType::fromType<Employee>());

    Employee employee;
    employee.EmployeeID = "E01";
    employee.setAvatarBytes("png", 3);
    // Storing in a QVariant copies the Employee in and copying it out again, so the photo bytes
    // must survive both copies.
    const QVariant variant = QVariant::fromValue(employee);
    Employee back = variant.value<Employee>();
    QCOMPARE(back.EmployeeID, std::string("E01"));
    QCOMPARE(bytesOf(*back.getAvatar(false)), QByteArray("png"));
}

// Makes a main that runs RecordsTest with a QCoreApplication; the moc include supplies the code
// Q_OBJECT needs, as the class is declared in this .cpp file.
QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
