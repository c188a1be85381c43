/*
 * Table items that keep a typed value beside their display text and sort by that value. Each
 * constructor fixes sortKind; for the date and time kinds it also fills the matching value field
 * and sets the text from it. operator< picks its comparison by sortKind and reads the other item's
 * value only when that item is a QStandardItemCustom too.
 */
#include "ui/common/qstandarditemcustom.h"

#include "core/timehelpers.h"
#include "ui/common/programlocale.h"

namespace {

// A fixed pattern, month first, whatever the locale.
const QString dateFormat = QStringLiteral("MM/dd/yyyy");
const QString timeFormat = QStringLiteral("hh:mm:ss AP");

} // namespace

QStandardItemCustom::QStandardItemCustom(const QString &text)
    : QStandardItem(text)
{
}

QStandardItemCustom::QStandardItemCustom(const QIcon &icon, const QString &text)
    : QStandardItem(icon, text)
{
}

// No text is set; the check state the caller gives the item is what sorts.
QStandardItemCustom::QStandardItemCustom(const bool &)
    : sortKind(SortCheckState)
{
}

// The text stays empty and so sorts as 0 until the caller sets a number.
QStandardItemCustom::QStandardItemCustom(const MatchedEvent &)
    : sortKind(SortInteger)
{
}

QStandardItemCustom::QStandardItemCustom(const struct tm &date)
    : sortKind(SortDate)
    , dateValue(tmToQDateTime(date).date())
{
    // Dates use QDate::toString, while times go through programLocale, so only the AM/PM text
    // follows the Language setting.
    setText(dateValue.toString(dateFormat));
}

QStandardItemCustom::QStandardItemCustom(const QTime &time)
    : sortKind(SortTime)
    , timeValue(time)
{
    setText(programLocale().toString(time, timeFormat));
}

QStandardItemCustom::QStandardItemCustom(const QDateTime &dateTime, int textFormat)
    : sortKind(SortDateTime)
    , dateTimeValue(dateTime)
{
    switch (textFormat) {
    case DateText:
        setText(dateTime.toString(dateFormat));
        break;
    case TimeText:
        setText(programLocale().toString(dateTime, timeFormat));
        break;
    case DateTimeText:
        setText(programLocale().toString(dateTime, dateFormat + QLatin1Char(' ') + timeFormat));
        break;
    default:
        setText(QStringLiteral("Unknown"));
        break;
    }
}

QStandardItemCustom::~QStandardItemCustom() = default;

bool QStandardItemCustom::operator<(const QStandardItem &other) const
{
    // Kinds 0-2 compare members only our own items have; any other item
    // counts as holding invalid values.
    const auto *custom = dynamic_cast<const QStandardItemCustom *>(&other);

    switch (sortKind) {
    case SortDateTime:
        return dateTimeValue < (custom ? custom->dateTimeValue : QDateTime());
    case SortDate:
        return dateValue < (custom ? custom->dateValue : QDate());
    case SortTime:
        return timeValue < (custom ? custom->timeValue : QTime());
    case SortText:
        // Plain QString order by code unit, so "b" sorts after "Z".
        return text() < other.text();
    case SortInteger:
        // A text that is no number reads as 0.
        return text().toInt(nullptr, 10) < other.text().toInt(nullptr, 10);
    case SortCheckState:
        // Unchecked 0, PartiallyChecked 1, Checked 2.
        return checkState() < other.checkState();
    default:
        // An unknown sortKind never reports one item below another.
        return false;
    }
}
