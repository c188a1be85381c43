#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeEdit>
#include <QValidator>

// A time edit showing "hh:mm:ss AP" that takes both the English AM/PM words
// and those of its locale, whichever the user types.
//
// The locale's words, and their first letters while typing, are read as the
// English ones. Qt 6 itself reads and shows the widget locale's words, so the
// English words are then put back as the locale's for the base. Under a
// locale whose AM word is "AM" it behaves exactly like QTimeEdit.
class CustomQTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit CustomQTimeEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
};

// Replaces the AM/PM words of from in text by those of to, for a text being
// typed. The first rule that fits applies: from's AM word, else its PM word,
// else the first letter of its AM word, else the first letter of its PM
// word, each replaced everywhere. Case-sensitive; a match at position 0 does
// not count, since the words follow the time.
QString mapAmPmText(const QString &text, const QLocale &from, const QLocale &to);

// For a finished text: from's AM word, then its PM word, replaced by to's.
QString replaceAmPmWords(const QString &text, const QLocale &from, const QLocale &to);
