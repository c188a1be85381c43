#include <QTest>

#include <memory>

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "typedtime.h"
#include "windowkeys.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/programlocale.h"
#include "ui/common/refusalnote.h"
#include "ui/common/typedtimeinput.h"

namespace {

// Vietnamese: AM "SA", PM "CH".
const QLocale vietnamese(QLocale::Vietnamese);
const QLocale english(QLocale::English);

class TimeEdit : public CustomQTimeEdit
{
public:
    using CustomQTimeEdit::dateTimeFromText;
    using CustomQTimeEdit::validate;
};

class PlainTimeEdit : public QTimeEdit
{
public:
    using QTimeEdit::dateTimeFromText;
    using QTimeEdit::validate;
};

QValidator::State plainValidate(const QLocale &locale, QString text)
{
    PlainTimeEdit edit;
    edit.setLocale(locale);
    edit.setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    int pos = text.size();
    return edit.validate(text, pos);
}

// A shown window with a time edit at 09:00 and a field after it.
struct TypingWindow {
    QWidget window;
    CustomQTimeEdit *edit = new CustomQTimeEdit(&window);
    QLineEdit *next = new QLineEdit(&window);

    explicit TypingWindow(const QLocale &locale)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->setLocale(locale);
        edit->setTime(QTime(9, 0));
        window.show();
        window.activateWindow();
    }
};


// The program's kinds of time field: the 12-hour edit and the 24-hour
// fields of hours and minutes, each beside a plain time edit of its format.
QTimeEdit *programField(const QString &kind)
{
    if (kind == QLatin1String("12-hour"))
        return new CustomQTimeEdit;
    auto *edit = new QTimeEdit;
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    acceptTypedTimes(edit);
    return edit;
}

QString formatOf(const QString &kind)
{
    return kind == QLatin1String("12-hour") ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("hh:mm");
}

} // namespace

class CustomQTimeEditTest : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data();
    void mapping();
    void localeWords_data();
    void localeWords();
    void englishLocaleActsAsTimeEdit_data();
    void englishLocaleActsAsTimeEdit();
    void typedTimeAsShown_data();
    void typedTimeAsShown();
    void refusedTextKeepsTheEarlierTime_data();
    void refusedTextKeepsTheEarlierTime();
    void wordFromAnInputMethod();
    void typedTextStaysVisible_data();
    void typedTextStaysVisible();
    void noteFindsAFreePlace_data();
    void noteFindsAFreePlace();
    void noteBesideItsField_data();
    void noteBesideItsField();
    void keysAsInPlainTimeEdit_data();
    void keysAsInPlainTimeEdit();
    void noteGivesWayToWhatLiesUnder_data();
    void noteGivesWayToWhatLiesUnder();
};

void CustomQTimeEditTest::mapping_data()
{
    QTest::addColumn<bool>("toEnglish");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mapped");

    QTest::newRow("AM word") << true << "09:30:00 SA" << "09:30:00 AM";
    QTest::newRow("PM word") << true << "02:00:00 CH" << "02:00:00 PM";
    QTest::newRow("AM word wins over PM word") << true << "09:30:00 SA CH" << "09:30:00 AM CH";
    QTest::newRow("every AM word") << true << "1 SA 2 SA" << "1 AM 2 AM";
    QTest::newRow("lone first letter of AM") << true << "09:30:00 S" << "09:30:00 A";
    QTest::newRow("lone first letter of PM") << true << "02:00:00 C" << "02:00:00 P";
    QTest::newRow("word at position 0 is not found") << true << "SA 09:30" << "SA 09:30";
    QTest::newRow("letter at position 0 is not found") << true << "C 02:00" << "C 02:00";
    QTest::newRow("case-sensitive") << true << "09:30:00 sa" << "09:30:00 sa";
    QTest::newRow("no word") << true << "09:30:00" << "09:30:00";
    QTest::newRow("English AM to the locale's") << false << "09:30:00 AM" << "09:30:00 SA";
    QTest::newRow("English PM to the locale's") << false << "02:00:00 PM" << "02:00:00 CH";
    QTest::newRow("English first letter") << false << "09:30:00 A" << "09:30:00 S";
    QTest::newRow("the locale's own word stays") << false << "02:00:00 CH" << "02:00:00 CH";
}

void CustomQTimeEditTest::mapping()
{
    QFETCH(bool, toEnglish);
    QFETCH(QString, text);
    QFETCH(QString, mapped);

    if (toEnglish)
        QCOMPARE(mapAmPmText(text, vietnamese, english), mapped);
    else
        QCOMPARE(mapAmPmText(text, english, vietnamese), mapped);
}

void CustomQTimeEditTest::localeWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("state");
    QTest::addColumn<QTime>("time");

    QTest::newRow("locale AM") << "09:30:00 SA" << int(QValidator::Acceptable) << QTime(9, 30);
    QTest::newRow("locale PM") << "02:00:00 CH" << int(QValidator::Acceptable) << QTime(14, 0);
    QTest::newRow("English AM") << "09:30:00 AM" << int(QValidator::Acceptable) << QTime(9, 30);
    QTest::newRow("English PM") << "02:00:00 PM" << int(QValidator::Acceptable) << QTime(14, 0);
    QTest::newRow("lone S, as a lone A") << "09:30:00 S" << int(QValidator::Intermediate) << QTime();
    QTest::newRow("lone A") << "09:30:00 A" << int(QValidator::Intermediate) << QTime();
    QTest::newRow("no such word") << "09:30:00 XY" << int(QValidator::Invalid) << QTime();
}

void CustomQTimeEditTest::localeWords()
{
    QFETCH(QString, typed);
    QFETCH(int, state);
    QFETCH(QTime, time);

    TimeEdit edit;
    edit.setLocale(vietnamese);
    QCOMPARE(edit.displayFormat(), QStringLiteral("hh:mm:ss AP"));

    QString input = typed;
    int pos = input.size();
    QCOMPARE(int(edit.validate(input, pos)), state);
    QCOMPARE(input, typed); // the field keeps the text as typed
    if (time.isValid())
        QCOMPARE(edit.dateTimeFromText(typed).time(), time);
}

void CustomQTimeEditTest::englishLocaleActsAsTimeEdit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");

    for (const QLocale &locale : {QLocale::c(), english, QLocale(QLocale::German)}) {
        for (const char *typed : {"09:30:00 AM", "02:00:00 PM", "09:30:00 A", "09:30:00 SA", "02:00:00 CH"})
            QTest::addRow("%s %s", qPrintable(locale.name()), typed) << locale << QString::fromLatin1(typed);
    }
}

void CustomQTimeEditTest::englishLocaleActsAsTimeEdit()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);

    TimeEdit edit;
    edit.setLocale(locale);
    QString input = typed;
    int pos = input.size();
    QCOMPARE(edit.validate(input, pos), plainValidate(locale, typed));

    PlainTimeEdit plain;
    plain.setLocale(locale);
    plain.setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    QCOMPARE(edit.dateTimeFromText(typed), plain.dateTimeFromText(typed));
}

void CustomQTimeEditTest::typedTimeAsShown_data()
{
    addTypedTimeRows();
}

// Typed over the selected field, ended with Tab: a time is taken as shown,
// anything else is refused and the field keeps its time and the cursor.
void CustomQTimeEditTest::typedTimeAsShown()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QTime, time);

    const ScopedProgramLanguage programLanguage(language);
    TypingWindow typing(programLocale());
    QVERIFY(QTest::qWaitForWindowExposed(&typing.window));
    typeTimeAsUser(typing.edit, typed);

    if (taken) {
        QCOMPARE(typing.edit->time(), time);
        QVERIFY(!timeRefusalShown(typing.edit));
        QVERIFY(typing.next->hasFocus());
        QCOMPARE(typing.edit->text(), programLocale().toString(time, QStringLiteral("hh:mm:ss AP")));
    } else {
        QCOMPARE(typing.edit->time(), QTime(9, 0));
        QVERIFY(timeRefusalShown(typing.edit));
        QVERIFY(timeRefusalNote(typing.edit)->text().contains(typed));
        QVERIFY(typing.edit->hasFocus());
        QCOMPARE(typing.edit->text(), programLocale().toString(QTime(9, 0), QStringLiteral("hh:mm:ss AP")));
    }
}

void CustomQTimeEditTest::refusedTextKeepsTheEarlierTime_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("focus moved") << int(Qt::Key_unknown);
}

// "10:00:00 AM" reads as a time on the way to "10:00:00 XM": the refusal
// goes back to 09:00, not to the 10:00 read from part of the text; the note
// goes with the next key typed into the field.
void CustomQTimeEditTest::refusedTextKeepsTheEarlierTime()
{
    QFETCH(int, ending);

    TypingWindow typing(QLocale::c());
    QVERIFY(QTest::qWaitForWindowExposed(&typing.window));
    typeTimeAsUser(typing.edit, QStringLiteral("10:00:00 XM"), Qt::Key(ending));
    if (ending == Qt::Key_unknown)
        typing.next->setFocus();
    QCOMPARE(typing.edit->time(), QTime(9, 0));
    QVERIFY(timeRefusalShown(typing.edit));

    typeTimeAsUser(typing.edit, QStringLiteral("11:00:00 AM"));
    QCOMPARE(typing.edit->time(), QTime(11, 0));
    QVERIFY(!timeRefusalShown(typing.edit));
}

// A word composed with an input method arrives whole, not as keys.
void CustomQTimeEditTest::wordFromAnInputMethod()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    TypingWindow typing(chinese);
    QVERIFY(QTest::qWaitForWindowExposed(&typing.window));
    typeTimeAsUser(typing.edit, QStringLiteral("10:00:00 "), Qt::Key_unknown);
    QInputMethodEvent word;
    word.setCommitString(chinese.pmText());
    QCoreApplication::sendEvent(typing.edit, &word);
    QTest::keyClick(typing.edit, Qt::Key_Tab);
    QCOMPARE(typing.edit->time(), QTime(22, 0));
    QVERIFY(!timeRefusalShown(typing.edit));
}

void CustomQTimeEditTest::typedTextStaysVisible_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QTime>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QTime>("after");

    for (const bool byClick : {false, true}) {
        const char *leaving = byClick ? "click" : "Tab";
        QTest::addRow("hours and minutes, %s", leaving) << "hh:mm" << QTime(6, 30) << "7:45" << byClick << QTime(7, 45);
        QTest::addRow("24-hour over PM, %s", leaving)
            << "hh:mm:ss AP" << QTime(22, 0) << "08:30" << byClick << QTime(8, 30);
        QTest::addRow("AM over PM, %s", leaving)
            << "hh:mm:ss AP" << QTime(22, 0) << "8:30 AM" << byClick << QTime(8, 30);
        QTest::addRow("PM without seconds, %s", leaving)
            << "hh:mm:ss AP" << QTime(9, 0) << "10:00PM" << byClick << QTime(22, 0);
        QTest::addRow("half a time, %s", leaving) << "hh:mm:ss AP" << QTime(22, 0) << "8:3" << byClick << QTime(22, 0);
        QTest::addRow("seconds in a field without, %s", leaving)
            << "hh:mm" << QTime(6, 30) << "7:45:30" << byClick << QTime(6, 30);
    }
}

// The field shows each key as typed, not the old time nor a merged text;
// the entry ends by Tab or by a click elsewhere, which moves the focus
// before it presses.
void CustomQTimeEditTest::typedTextStaysVisible()
{
    QFETCH(QString, format);
    QFETCH(QTime, before);
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(QTime, after);

    TypingWindow typing(QLocale::c());
    typing.edit->setDisplayFormat(format);
    typing.edit->setTime(before);
    QVERIFY(QTest::qWaitForWindowActive(&typing.window));
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        typeTimeAsUser(typing.edit, typed.left(length), Qt::Key_unknown);
        QCOMPARE(shownText(typing.edit), typed.left(length));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // ends that entry
    }
    typing.edit->setTime(before);
    typeTimeAsUser(typing.edit, typed, Qt::Key_unknown);
    QCOMPARE(shownText(typing.edit), typed);
    if (byClick) {
        QTest::mouseClick(typing.next, Qt::LeftButton);
        QVERIFY(typing.next->hasFocus());
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(typing.edit->time(), after);
    QCOMPARE(shownText(typing.edit), QLocale::c().toString(after, format));
    QCOMPARE(timeRefusalShown(typing.edit), after == before);
}

void CustomQTimeEditTest::noteFindsAFreePlace_data()
{
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QVector<QRect>>("taken");
    QTest::addColumn<int>("reach");
    QTest::addColumn<QRect>("place");

    // A window of 300 x 200 with a margin of 4, a note of 120 x 20.
    QTest::newRow("free under the field") << QRect(10, 10, 100, 20) << QVector<QRect>{} << 6 << QRect(10, 32, 120, 20);
    QTest::newRow("a button under it: above") << QRect(10, 60, 100, 20) << QVector<QRect>{QRect(10, 82, 120, 30)} << 6
                                               << QRect(10, 38, 120, 20);
    QTest::newRow("at the bottom edge: above, inside the window")
        << QRect(10, 170, 100, 20) << QVector<QRect>{} << 6 << QRect(10, 148, 120, 20);
    QTest::newRow("at the right edge: moved in") << QRect(250, 10, 40, 20) << QVector<QRect>{} << 6
                                                 << QRect(176, 32, 120, 20);
    QTest::newRow("nowhere free") << QRect(10, 10, 100, 20) << QVector<QRect>{QRect(0, 30, 300, 170), QRect(112, 0, 188, 30)} << 1000 << QRect();
    // Another field right under this one: the free row under that is not
    // beside this one.
    QTest::newRow("free only a row away") << QRect(10, 60, 100, 20)
                                          << QVector<QRect>{QRect(10, 84, 100, 20), QRect(10, 36, 100, 20), QRect(112, 36, 188, 68)} << 6
                                          << QRect();
}

// The note's place: whole inside the window, on nothing taken, nearest the
// field and within reach of it; none when the window has no such place.
void CustomQTimeEditTest::noteFindsAFreePlace()
{
    QFETCH(QRect, field);
    QFETCH(QVector<QRect>, taken);
    QFETCH(int, reach);
    QFETCH(QRect, place);

    QCOMPARE(freePlaceNear(field, QSize(120, 20), QSize(300, 200), taken, 4, reach), place);
}

void CustomQTimeEditTest::noteBesideItsField_data()
{
    QTest::addColumn<QRect>("field");
    QTest::addColumn<QVector<QRect>>("taken");
    QTest::addColumn<QRect>("place");

    QTest::newRow("covering alike: under") << QRect(10, 60, 100, 20)
                                           << QVector<QRect>{QRect(0, 82, 300, 30), QRect(0, 20, 300, 38), QRect(112, 58, 188, 24)}
                                           << QRect(10, 82, 120, 20);
    QTest::newRow("less covered above") << QRect(10, 60, 100, 20)
                                        << QVector<QRect>{QRect(0, 82, 300, 30), QRect(10, 30, 50, 10), QRect(112, 58, 188, 24)}
                                        << QRect(10, 38, 120, 20);
    QTest::newRow("less covered lined up right") << QRect(170, 60, 100, 20)
                                                 << QVector<QRect>{QRect(0, 20, 300, 38), QRect(272, 82, 28, 30)}
                                                 << QRect(150, 82, 120, 20);
}

// With no free place beside the field, the note still goes right beside it,
// where it covers least.
void CustomQTimeEditTest::noteBesideItsField()
{
    QFETCH(QRect, field);
    QFETCH(QVector<QRect>, taken);
    QFETCH(QRect, place);

    QCOMPARE(placeBeside(field, QSize(120, 20), QSize(300, 200), taken, 4), place);
}

void CustomQTimeEditTest::keysAsInPlainTimeEdit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("entering");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QTime>("expected"); // invalid: the plain time edit's time

    const QTime nine(9, 0);
    const QTime five(17, 0);
    const QTime none;
    const auto row = [](const char *kind, const QTime &start, const char *entering, const char *keys,
                        const QTime &expected) {
        QTest::addRow("%s, %s, from %s: %s", kind, entering, qPrintable(start.toString(QStringLiteral("hh:mm"))), keys)
            << QString::fromLatin1(kind) << start << QString::fromLatin1(entering) << QString::fromLatin1(keys)
            << expected;
    };
    // Qt's own section editing: the same time as in a plain time edit.
    for (const char *keys : {"10{Right}", "10{Tab}", "10{Right}{Up}", "10{Tab}30{Tab}15", "8{Tab}", "8{Tab}{Tab}",
                             "12{Tab}", "1{Right}", "1{Tab}", "1:30{Tab}", "0830", "1030{Tab}", "{Up}{Up}", "{Down}",
                             "10{Tab}{Up}", "1{Backspace}{Tab}", "05{Tab}45{Tab}{Tab}P", "{Right}{Right}{Right}7"}) {
        row("12-hour", nine, "Tab", keys, none);
        row("12-hour", five, "Tab", keys, none);
    }
    for (const char *keys : {"PM", "am", "pm{Backtab}", "p{Backspace}", "{Up}", "{Backtab}45", "{Backtab}{Backtab}3"}) {
        row("12-hour", nine, "Backtab", keys, none);
        row("12-hour", five, "Backtab", keys, none);
    }
    // A lone letter in the AM/PM section is that half of the day, as the
    // whole word is; Qt would put the earlier word back.
    row("12-hour", QTime(6, 15), "Tab", "061500p", QTime(18, 15));
    row("12-hour", nine, "Backtab", "p", QTime(21, 0));
    row("12-hour", nine, "Backtab", "P{Backtab}", QTime(21, 0));
    row("12-hour", five, "Backtab", "A", QTime(5, 0));

    for (const char *keys : {"{Up}", "{Down}{Down}"}) {
        row("12-hour", nine, "click on hours", keys, none);
        row("12-hour", nine, "click on minutes", keys, none);
    }
    const QTime midnight(0, 0);
    for (const char *keys : {"8{Tab}", "8", "13{Tab}45", "2{Tab}", "23{Right}5", "1{Right}{Up}", "{Up}{Tab}{Down}",
                             "0{Backspace}{Tab}", "{Right}{Right}{Right}9"}) {
        row("hh:mm", midnight, "Tab", keys, none);
        row("hh:mm", QTime(6, 30), "Tab", keys, none);
    }
    for (const char *keys : {"45", "{Backtab}7", "{Up}"})
        row("hh:mm", QTime(6, 30), "Backtab", keys, none);
    for (const char *keys : {"{Up}", "{Down}"}) {
        row("hh:mm", QTime(6, 30), "click on hours", keys, none);
        row("hh:mm", QTime(6, 30), "click on minutes", keys, none);
    }

    // Whole times typed over the first section or the whole field.
    row("12-hour", five, "Tab", "8:30 AM", QTime(8, 30));
    row("12-hour", five, "Tab", "10:30{Tab}", QTime(10, 30));
    row("12-hour", nine, "Tab", "22:00{Tab}", QTime(22, 0));
    row("12-hour", nine, "Tab", "7:45", QTime(7, 45));
    row("12-hour", nine, "Tab", "10 PM", QTime(22, 0));
    row("12-hour", nine, "Tab", "5 pm{Tab}", QTime(17, 0));
    row("12-hour", five, "Tab", "8 AM", QTime(8, 0));
    row("hh:mm", midnight, "Tab", "7:45", QTime(7, 45));
    row("hh:mm", midnight, "Tab", "19:30{Tab}", QTime(19, 30));
    // A bare hour over the whole field is that hour on the full hour.
    for (const char *kind : {"12-hour", "hh:mm"}) {
        row(kind, QTime(6, 30), "select all", "8", QTime(8, 0));
        row(kind, QTime(6, 30), "select all", "8{Tab}", QTime(8, 0));
        row(kind, QTime(6, 30), "select all", "12", QTime(12, 0));
        row(kind, QTime(6, 30), "select all", "0", QTime(0, 0));
        row(kind, QTime(6, 30), "select all", "17", QTime(17, 0));
        row(kind, QTime(6, 30), "select all", "22:00", QTime(22, 0));
    }
    row("12-hour", QTime(6, 30), "select all", "8 AM", QTime(8, 0));
    row("12-hour", QTime(6, 30), "select all", "5 PM", QTime(17, 0));
    row("12-hour", QTime(6, 30), "select all", "12 AM", QTime(0, 0));
    row("12-hour", QTime(6, 30), "select all", "12PM", QTime(12, 0));
}

// Keys into each of the program's kinds of time field end on the time a
// plain time edit of the same format and start ends on, however the field
// was entered; a whole time typed from the field's start is taken as well.
void CustomQTimeEditTest::keysAsInPlainTimeEdit()
{
    QFETCH(QString, kind);
    QFETCH(QTime, start);
    QFETCH(QString, entering);
    QFETCH(QString, keys);
    QFETCH(QTime, expected);

    const std::unique_ptr<QTimeEdit> field(programField(kind));
    field->setTime(start);
    const QDateTime typed = typeIntoField(field.get(), entering, keys);
    QVERIFY(typed.isValid()); // entered, and not refused
    if (!expected.isValid()) {
        QTimeEdit plain;
        plain.setDisplayFormat(formatOf(kind));
        plain.setTime(start);
        const QDateTime plainTyped = typeIntoField(&plain, entering, keys);
        QVERIFY(plainTyped.isValid());
        expected = plainTyped.time();
    }
    QCOMPARE(typed.time(), expected);
}

void CustomQTimeEditTest::noteGivesWayToWhatLiesUnder_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a click on it") << "click";
    QTest::newRow("Tab to it") << "Tab";
}

// In a window packed with fields the note of a refused time lies over one
// of them. A click there reaches that field, as the mouse sends it to the
// widget on top at that point, and so does the focus by Tab; the note gives
// way, and what is typed goes into that field.
void CustomQTimeEditTest::noteGivesWayToWhatLiesUnder()
{
    QFETCH(QString, way);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setSpacing(0);
    auto *edit = new CustomQTimeEdit(&window);
    edit->setTime(QTime(9, 0));
    layout->addWidget(edit);
    QList<QLineEdit *> lines;
    for (int i = 0; i < 4; ++i) {
        lines << new QLineEdit(&window);
        layout->addWidget(lines.back());
    }
    window.resize(220, window.sizeHint().height());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeTimeAsUser(edit, QStringLiteral("xyz"));
    QVERIFY(timeRefusalShown(edit));
    QLabel *note = timeRefusalNote(edit);
    const QRect notePlace = note->geometry();
    QVERIFY(!notePlace.intersects(edit->geometry()));

    QLineEdit *under = nullptr;
    for (QLineEdit *line : lines) {
        if (!under && line->geometry().intersects(notePlace))
            under = line;
    }
    QVERIFY2(under, "the note lies over no field");
    if (way == "click") {
        clickInWindow(&window, under->geometry().intersected(notePlace).center());
    } else {
        for (int presses = 0; presses < 10 && QApplication::focusWidget() != under; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(under));
    QVERIFY(!note->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(under->text(), QStringLiteral("7"));
    QCOMPARE(edit->time(), QTime(9, 0));
}

QTEST_MAIN(CustomQTimeEditTest)
#include "tst_customqtimeedit.moc"
