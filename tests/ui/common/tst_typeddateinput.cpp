/*
 * Checks typed date entry in two ways. readDateText reads a date from text in a given display
 * format, or yields nothing. A QDateEdit with acceptTypedDates must end on the same date a plain
 * QDateEdit reaches for the same keys, except that a whole date typed from the field's start is
 * taken. dateField builds both kinds of field alike, so acceptTypedDates is their only difference.
 * typeIntoField enters the field as named and types the keys, returning an invalid date-time when
 * the entry was refused.
 */
#include <QTest>

#include <memory>

#include <QDateEdit>

#include "typedtime.h"
#include "ui/common/datetext.h"
#include "ui/common/typedtimeinput.h"

namespace {

const QString monthFirst = QStringLiteral("MM/dd/yyyy");

QDateEdit *dateField(bool typed)
{
    auto *edit = new QDateEdit;
    edit->setDisplayFormat(monthFirst);
    edit->setCalendarPopup(true);
    // With CorrectToPreviousValue, text that does not form a date puts the field back to its last
    // date.
    edit->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    if (typed)
        acceptTypedDates(edit);
    return edit;
}

} // namespace

class TypedDateInputTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void keysAsInPlainDateEdit_data();
    void keysAsInPlainDateEdit();
};

void TypedDateInputTest::reading_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    const QDate june1(2024, 6, 1);
    QTest::newRow("as shown") << monthFirst << "06/01/2024" << june1;
    QTest::newRow("one-digit month and day") << monthFirst << "6/1/2024" << june1;
    QTest::newRow("hyphens") << monthFirst << "6-1-2024" << june1;
    QTest::newRow("dots") << monthFirst << "6.1.2024" << june1;
    QTest::newRow("blanks around") << monthFirst << " 6/1/2024 " << june1;
    // With no separators the digits are split by the format's widths: 06, 01, 2024.
    QTest::newRow("digits only") << monthFirst << "06012024" << june1;
    QTest::newRow("day first in its format") << "dd.MM.yyyy" << "1.6.2024" << june1;
    QTest::newRow("year first in its format") << "yyyy-MM-dd" << "2024-6-1" << june1;
    QTest::newRow("leap day") << monthFirst << "2/29/2024" << QDate(2024, 2, 29);
    // 2023 has no leap day, so no date is read.
    QTest::newRow("no leap day") << monthFirst << "2/29/2023" << QDate();
    QTest::newRow("month 13") << monthFirst << "13/01/2024" << QDate();
    QTest::newRow("June 31") << monthFirst << "06/31/2024" << QDate();
    // A two-digit year is refused under yyyy; it is not widened to a century.
    QTest::newRow("two-digit year") << monthFirst << "06/01/24" << QDate();
    QTest::newRow("no year") << monthFirst << "06/01" << QDate();
    QTest::newRow("letters") << monthFirst << "June 1 2024" << QDate();
    QTest::newRow("empty") << monthFirst << "" << QDate();
}

void TypedDateInputTest::reading()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDate, date);

    // value_or(QDate()) turns "no date read" into an invalid QDate, so the refused rows compare
    // against QDate().
    QCOMPARE(readDateText(text, format).value_or(QDate()), date);
}

void TypedDateInputTest::keysAsInPlainDateEdit_data()
{
    QTest::addColumn<QString>("entering");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("expected"); // invalid: the plain date edit's date

    // An invalid expected date marks a row whose date is taken from the plain date edit at run
    // time.
    const QDate none;
    // Qt's own section editing: the same date as in a plain date edit.
    for (const char *keys : {"06{Right}", "06{Tab}01{Tab}2024", "6{Tab}", "0601", "06012024", "1{Right}{Up}",
                             "{Up}{Tab}{Down}", "1{Backspace}{Tab}", "11{Tab}{Tab}2025", "{Right}{Right}{Right}5"})
        QTest::addRow("Tab, %s", keys) << "Tab" << keys << none;
    for (const char *keys : {"2025", "{Backtab}15", "{Up}"})
        QTest::addRow("Backtab, %s", keys) << "Backtab" << keys << none;
    for (const char *keys : {"{Up}", "{Down}"}) {
        // The entering strings are passed to typeIntoField as they stand; the row names say which
        // section the click lands on.
        QTest::addRow("click on the month, %s", keys) << "click on hours" << keys << none;
        QTest::addRow("click on the day, %s", keys) << "click on minutes" << keys << none;
    }
    // Whole dates over the first section or the whole field.
    const QDate june1(2024, 6, 1);
    // Whole dates typed with separators over the first section or a selected field expect June 1
    // 2024 outright, so those rows are not compared with the plain edit.
    for (const char *entering : {"Tab", "select all"}) {
        for (const char *keys : {"06/01/2024", "6/1/2024{Tab}", "06-01-2024"})
            QTest::addRow("%s, %s", entering, keys) << entering << keys << june1;
    }
    QTest::addRow("select all, digits only") << "select all" << "06012024" << june1;
}

// Keys into a typed date field end on the date a plain date edit of the same
// format and start ends on, however the field was entered; a whole date
// typed from the field's start is taken as well.
void TypedDateInputTest::keysAsInPlainDateEdit()
{
    QFETCH(QString, entering);
    QFETCH(QString, keys);
    QFETCH(QDate, expected);

    // Every field of this start (2026, 12, 13) differs from those of June 1 2024, so a field left
    // unchanged cannot pass as the expected date.
    const QDate start(2026, 12, 13);
    const std::unique_ptr<QDateEdit> field(dateField(true));
    field->setDate(start);
    const QDateTime typed = typeIntoField(field.get(), entering, keys);
    QVERIFY(typed.isValid()); // entered, and not refused
    // Only rows without a fixed date run the same entry and keys through a plain field to get
    // their expected date.
    if (!expected.isValid()) {
        const std::unique_ptr<QDateEdit> plain(dateField(false));
        plain->setDate(start);
        const QDateTime plainTyped = typeIntoField(plain.get(), entering, keys);
        QVERIFY(plainTyped.isValid());
        expected = plainTyped.date();
    }
    QCOMPARE(typed.date(), expected);
}

QTEST_MAIN(TypedDateInputTest)
#include "tst_typeddateinput.moc"
