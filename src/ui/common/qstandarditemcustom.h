#pragma once

#include <ctime>

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QStandardItem>
#include <QString>
#include <QTime>

class MatchedEvent;

// A table cell that sorts by what its text stands for: a date-time, date,
// time, text, number or check state. A sortable column holds only these
// items, all of one kind.
class QStandardItemCustom : public QStandardItem
{
public:
    enum SortKind {
        SortDateTime = 0,
        SortDate = 1,
        SortTime = 2,
        SortText = 3,
        SortInteger = 4,
        SortCheckState = 5,
    };

    // Text formats of the date-time constructor.
    enum DateTimeText {
        DateText = 0,     // "MM/dd/yyyy"
        TimeText = 1,     // "hh:mm:ss AP" in the program locale
        DateTimeText = 2, // "MM/dd/yyyy hh:mm:ss AP" in the program locale
    };

    explicit QStandardItemCustom(const QString &text);
    QStandardItemCustom(const QIcon &icon, const QString &text);
    // Check-state cells: the caller makes the item checkable and sets its
    // state; the value itself is not read.
    explicit QStandardItemCustom(const bool &value);
    // A literal would otherwise pick the bool constructor.
    explicit QStandardItemCustom(const char *) = delete;
    // An empty cell sorted by number; the event is not read.
    explicit QStandardItemCustom(const MatchedEvent &event);
    // The date of a local time, shown "MM/dd/yyyy".
    explicit QStandardItemCustom(const struct tm &date);
    explicit QStandardItemCustom(const QTime &time);
    // textFormat is a DateTimeText; any other value shows "Unknown".
    QStandardItemCustom(const QDateTime &dateTime, int textFormat);
    ~QStandardItemCustom() override;

    bool operator<(const QStandardItem &other) const override;

    int sortKind = SortText;
    QDateTime dateTimeValue;
    QDate dateValue;
    QTime timeValue;
};
