#pragma once

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QVBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QTest>
#include <QTime>

#include "core/settings.h"

// Typing a time into a time edit as a user does at the keyboard, and the
// texts to type: each as the field shows it, in the locale of the program's
// language, with and without the blank before the AM/PM word.

// Sets the Language setting, which the time fields take their locale from,
// for the life of the object.
class ScopedProgramLanguage
{
public:
    explicit ScopedProgramLanguage(const QString &name)
    {
        QMutexLocker lock(&settingsMutex());
        m_previous = language;
        language = name;
    }
    ~ScopedProgramLanguage()
    {
        QMutexLocker lock(&settingsMutex());
        language = m_previous;
    }
    ScopedProgramLanguage(const ScopedProgramLanguage &) = delete;
    ScopedProgramLanguage &operator=(const ScopedProgramLanguage &) = delete;

private:
    QString m_previous;
};

// Types text into the focused widget, as the window system sends the
// keyboard's keys; Shift goes down before a capital letter or a colon and up
// after it, as on a keyboard.
inline void typeAsUser(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        const bool shifted = c.isUpper() || c == QLatin1Char(':');
        if (shifted)
            QTest::keyPress(focused, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClicks(focused, QString(c), shifted ? Qt::ShiftModifier : Qt::NoModifier);
        if (shifted)
            QTest::keyRelease(focused, Qt::Key_Shift);
    }
}

// Selects the field's text and types text into it (see typeAsUser). ending
// (Tab by default) closes the entry; Qt::Key_unknown leaves it open.
inline void typeTimeAsUser(QAbstractSpinBox *edit, const QString &text, Qt::Key ending = Qt::Key_Tab)
{
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == edit);
    typeAsUser(text);
    if (ending != Qt::Key_unknown)
        QTest::keyClick(focused, ending);
}

// The text the edit's own line shows, as the user sees it.
inline QString shownText(QAbstractSpinBox *edit)
{
    auto *line = edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return line ? line->text() : QString();
}

// The note a refused text leaves under its field, or null.
inline QLabel *timeRefusalNote(QWidget *edit)
{
    return edit->window()->findChild<QLabel *>(QStringLiteral("lblTimeRefused"));
}

inline bool timeRefusalShown(QWidget *edit)
{
    QLabel *note = timeRefusalNote(edit);
    return note && note->isVisible();
}

// Columns: language (the Language setting), typed, taken (false: the text
// must be refused and the field keep its time) and time (when taken).
inline void addTypedTimeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QTime>("time");

    QTest::newRow("PM with the blank") << "default" << "10:00:00 PM" << true << QTime(22, 0);
    QTest::newRow("PM without the blank") << "default" << "10:00:00PM" << true << QTime(22, 0);
    QTest::newRow("AM with the blank") << "default" << "07:15:30 AM" << true << QTime(7, 15, 30);
    QTest::newRow("midnight") << "default" << "12:00:00 AM" << true << QTime(0, 0);
    QTest::newRow("noon without the blank") << "default" << "12:30:00PM" << true << QTime(12, 30);
    QTest::newRow("one-digit hour") << "default" << "8:30 AM" << true << QTime(8, 30);
    QTest::newRow("seconds left out") << "default" << "10:00 PM" << true << QTime(22, 0);
    QTest::newRow("one-digit hour with seconds") << "default" << "8:30:00 AM" << true << QTime(8, 30);
    QTest::newRow("small letters") << "default" << "10:15 pm" << true << QTime(22, 15);
    QTest::newRow("24-hour evening") << "default" << "22:00" << true << QTime(22, 0);
    QTest::newRow("24-hour morning") << "default" << "08:30" << true << QTime(8, 30);
    QTest::newRow("24-hour with seconds") << "default" << "07:05:30" << true << QTime(7, 5, 30);
    QTest::newRow("German PM") << "de_DE" << "11:45:00 PM" << true << QTime(23, 45);
    QTest::newRow("German 24-hour") << "de_DE" << "23:45" << true << QTime(23, 45);
    QTest::newRow("Vietnamese PM word") << "vi_VN" << "10:00:00 CH" << true << QTime(22, 0);
    QTest::newRow("Vietnamese PM word without the blank") << "vi_VN" << "10:00:00CH" << true << QTime(22, 0);
    QTest::newRow("Vietnamese AM word") << "vi_VN" << "06:30:00 SA" << true << QTime(6, 30);
    QTest::newRow("Vietnamese small word, no seconds") << "vi_VN" << "7:20 ch" << true << QTime(19, 20);
    QTest::newRow("English PM under Vietnamese") << "vi_VN" << "10:00:00 PM" << true << QTime(22, 0);
    QTest::newRow("hour 25") << "default" << "25:00" << false << QTime();
    QTest::newRow("hour 25 with PM") << "default" << "25:00:00 PM" << false << QTime();
    QTest::newRow("hour 13 with PM") << "default" << "13:00 PM" << false << QTime();
    QTest::newRow("minute 61") << "default" << "10:61" << false << QTime();
    QTest::newRow("letters") << "default" << "xyz" << false << QTime();
    QTest::newRow("letter O for a zero") << "default" << "1O:00:00 PM" << false << QTime();
    QTest::newRow("hour alone") << "default" << "10 PM" << true << QTime(22, 0);
    QTest::newRow("bare hour") << "default" << "8" << true << QTime(8, 0);
    QTest::newRow("bare noon") << "default" << "12" << true << QTime(12, 0);
    QTest::newRow("hour 24") << "default" << "24" << false << QTime();
    QTest::newRow("no such word") << "vi_VN" << "10:00:00 XM" << false << QTime();
}

// Sends keys to the focused widget: characters as typed, and {Right},
// {Left}, {Up}, {Down}, {Tab}, {Backtab}, {Backspace} as those keys.
inline void sendKeys(const QString &keys)
{
    static const QHash<QString, Qt::Key> named{
        {QStringLiteral("Right"), Qt::Key_Right}, {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Up"), Qt::Key_Up},       {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Tab"), Qt::Key_Tab},     {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (keys.at(i) == u'{') {
            const qsizetype close = keys.indexOf(u'}', i);
            const QString name = keys.mid(i + 1, close - i - 1);
            QVERIFY2(named.contains(name), qPrintable(name));
            QTest::keyClick(focused, named.value(name));
            i = close;
        } else {
            typeAsUser(QString(keys.at(i)));
        }
    }
}

// A shown window of a field between two line edits. The field is entered
// by Tab from the line before it, Shift+Tab from the one after it, a click
// on its first or second section ("click on hours", "click on minutes"), or
// with its whole text selected by Ctrl+A after Tab; the keys (see sendKeys)
// follow and a click on the line after it ends the typing. Gives the field's
// value, or none when the field was not entered or refused the keys.
inline QDateTime typeIntoField(QDateTimeEdit *field, const QString &entering, const QString &keys)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(field);
    layout->addWidget(after);
    QWidget::setTabOrder(before, field);
    QWidget::setTabOrder(field, after);
    // The field outlives the window, which would delete it.
    struct Detach {
        QDateTimeEdit *field;
        ~Detach() { field->setParent(nullptr); }
    } detach{field};
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        qWarning("the window did not become active");
        return QDateTime();
    }
    auto *line = field->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (entering == QLatin1String("Tab") || entering == QLatin1String("select all")) {
        before->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (entering == QLatin1String("select all"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    } else if (entering == QLatin1String("Backtab")) {
        after->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    } else {
        const int position = entering == QLatin1String("click on hours") ? 1 : 4;
        const QPoint place(4 + line->fontMetrics().horizontalAdvance(line->text().left(position)), line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, place);
    }
    if (!field->hasFocus()) {
        qWarning("the field did not take the focus");
        return QDateTime();
    }
    sendKeys(keys);
    QTest::mouseClick(after, Qt::LeftButton);
    if (timeRefusalShown(field)) {
        qWarning("the field refused the keys");
        return QDateTime();
    }
    return field->dateTime();
}
