#include "ui/common/customqtimeedit.h"

#include "ui/common/typedtimeinput.h"

namespace {

const QString englishAm = QStringLiteral("AM");

const QLocale &english()
{
    static const QLocale locale(QLocale::English);
    return locale;
}

bool foundAfterStart(const QString &text, const QString &word)
{
    return !word.isEmpty() && text.indexOf(word) > 0;
}

// The first letter of a word; empty for an empty word, which then never
// matches.
QString firstLetter(const QString &word)
{
    return word.left(1);
}

} // namespace

QString mapAmPmText(const QString &text, const QLocale &from, const QLocale &to)
{
    QString copy = text;
    const QString fromAm = from.amText();
    const QString fromPm = from.pmText();
    if (foundAfterStart(copy, fromAm))
        return copy.replace(fromAm, to.amText());
    if (foundAfterStart(copy, fromPm))
        return copy.replace(fromPm, to.pmText());
    if (foundAfterStart(copy, firstLetter(fromAm)))
        return copy.replace(firstLetter(fromAm), firstLetter(to.amText()));
    if (foundAfterStart(copy, firstLetter(fromPm)))
        return copy.replace(firstLetter(fromPm), firstLetter(to.pmText()));
    return copy;
}

QString replaceAmPmWords(const QString &text, const QLocale &from, const QLocale &to)
{
    QString copy = text;
    if (!from.amText().isEmpty())
        copy.replace(from.amText(), to.amText());
    if (!from.pmText().isEmpty())
        copy.replace(from.pmText(), to.pmText());
    return copy;
}

CustomQTimeEdit::CustomQTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    // A whole time typed from the start, such as "10:00:00 PM", is taken too.
    acceptTypedTimes(this);
}

QValidator::State CustomQTimeEdit::validate(QString &input, int &pos) const
{
    if (locale().amText() == englishAm)
        return QTimeEdit::validate(input, pos);
    // The caller's text stays as typed; only the base sees the mapped copy:
    // the locale's words become English, and the English ones the words
    // Qt's own parser reads, which are the locale's.
    QString copy = mapAmPmText(mapAmPmText(input, locale(), english()), english(), locale());
    return QTimeEdit::validate(copy, pos);
}

QDateTime CustomQTimeEdit::dateTimeFromText(const QString &text) const
{
    if (locale().amText() == englishAm)
        return QTimeEdit::dateTimeFromText(text);
    const QString englishWords = replaceAmPmWords(text, locale(), english());
    return QTimeEdit::dateTimeFromText(replaceAmPmWords(englishWords, english(), locale()));
}
