#include "ui/common/timetext.h"

#include <QRegularExpression>

namespace {

enum class DayHalf { None, Am, Pm };

struct Words {
    QStringList am;
    QStringList pm;
};

Words dayHalfWords(const QList<QLocale> &locales)
{
    const QLocale english(QLocale::English);
    Words words{{english.amText()}, {english.pmText()}};
    for (const QLocale &locale : locales) {
        if (!locale.amText().isEmpty())
            words.am << locale.amText();
        if (!locale.pmText().isEmpty())
            words.pm << locale.pmText();
    }
    return words;
}

// Takes a day-half word off either end of text; the longest word wins, so a
// word that starts another ("a" and "a.m.") is never cut short.
DayHalf takeDayHalf(QString &text, const Words &words)
{
    DayHalf found = DayHalf::None;
    qsizetype foundLength = 0;
    bool atEnd = true;
    const auto consider = [&](const QStringList &list, DayHalf half) {
        for (const QString &word : list) {
            if (word.size() <= foundLength)
                continue;
            if (text.endsWith(word, Qt::CaseInsensitive)) {
                found = half;
                foundLength = word.size();
                atEnd = true;
            } else if (text.startsWith(word, Qt::CaseInsensitive)) {
                found = half;
                foundLength = word.size();
                atEnd = false;
            }
        }
    };
    consider(words.am, DayHalf::Am);
    consider(words.pm, DayHalf::Pm);
    if (found != DayHalf::None)
        text = (atEnd ? text.chopped(foundLength) : text.mid(foundLength)).trimmed();
    return found;
}

// The separators a time may be written with: the colon the fields show, and
// the one of each locale's own short time format ("8.30" in some languages).
QString separators(const QList<QLocale> &locales)
{
    QString out = QStringLiteral(":");
    for (const QLocale &locale : locales) {
        const QString format = locale.timeFormat(QLocale::ShortFormat);
        const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
        if (hour < 0)
            continue;
        qsizetype after = hour;
        while (after < format.size() && (format.at(after) == u'h' || format.at(after) == u'H'))
            ++after;
        if (after < format.size() && !format.at(after).isLetterOrNumber() && !format.at(after).isSpace()
            && !out.contains(format.at(after)))
            out += format.at(after);
    }
    return out;
}

int number(const QString &digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + c.digitValue();
    return value;
}

struct Clock {
    int hour = -1;
    int minute = -1;
    int second = 0;
};

std::optional<Clock> readClock(const QString &text, const QString &separatorChars)
{
    const QString sep = QStringLiteral("[") + QRegularExpression::escape(separatorChars) + QStringLiteral("]");
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d{3,6}$"));
    const QRegularExpression separated(QStringLiteral("^(\\d{1,2})%1(\\d{2})(?:%1(\\d{2}))?$").arg(sep));

    Clock clock;
    if (const QRegularExpressionMatch match = separated.match(text); match.hasMatch()) {
        clock.hour = number(match.captured(1));
        clock.minute = number(match.captured(2));
        if (match.hasCaptured(3))
            clock.second = number(match.captured(3));
        return clock;
    }
    static const QRegularExpression hourOnly(QStringLiteral("^\\d{1,2}$"));
    if (hourOnly.match(text).hasMatch()) {
        // A bare hour is that hour on the full hour: "8", "5 PM".
        clock.hour = number(text);
        clock.minute = 0;
        return clock;
    }
    if (digitsOnly.match(text).hasMatch() && text.size() != 5) {
        // "830", "0830", "083000": the minutes and seconds take two digits
        // each from the end, the hour what is left.
        const qsizetype hourDigits = text.size() == 6 ? 2 : text.size() - 2;
        clock.hour = number(text.left(hourDigits));
        clock.minute = number(text.mid(hourDigits, 2));
        if (text.size() == 6)
            clock.second = number(text.mid(4, 2));
        return clock;
    }
    return std::nullopt;
}

} // namespace

std::optional<QTime> readTimeText(const QString &text, const QList<QLocale> &locales)
{
    QString rest = text.trimmed();
    const DayHalf half = takeDayHalf(rest, dayHalfWords(locales));
    const std::optional<Clock> clock = readClock(rest, separators(locales));
    if (!clock || clock->minute > 59 || clock->second > 59)
        return std::nullopt;
    int hour = clock->hour;
    switch (half) {
    case DayHalf::None:
        if (hour > 23)
            return std::nullopt;
        break;
    case DayHalf::Am:
        if (hour > 12)
            return std::nullopt;
        hour %= 12;
        break;
    case DayHalf::Pm:
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + 12;
        break;
    }
    return QTime(hour, clock->minute, clock->second);
}
