#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/timehelpers.h"
#include "storage/eventstorage.h"

// Events written as short texts, for tables of rule cases. Items are
// separated by commas; each is
//     [#k] [employee] IN|OUT [+days] hh:mm[:ss]
// on eventTextDay (plus days), employee "E1" unless given. "#k" makes the
// item a copy of stored event k (its ID and Hash, so the rules see the stored
// row as the event itself) with the time and type of the item, if given.
// "-" stands for no event.
//     "IN 08:00, OUT 12:00, E2 IN 12:00, OUT +1 08:00:01"

inline const QDate eventTextDay(2014, 5, 1);

inline std::vector<std::optional<AttendanceEvent>> parseEventTexts(const QString &text,
                                                                  const std::vector<AttendanceEvent> &stored = {})
{
    std::vector<std::optional<AttendanceEvent>> events;
    for (const QString &item : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList tokens = item.split(' ', Qt::SkipEmptyParts);
        if (tokens == QStringList{"-"}) {
            events.emplace_back();
            continue;
        }
        AttendanceEvent event;
        event.EmployeeID = "E1";
        event.EmployeeName = "Name";
        event.DeptName = "Dept";
        QDate date = eventTextDay;
        QTime time;
        bool copied = false;
        for (const QString &token : tokens) {
            if (token.startsWith('#')) {
                event = stored.at(std::size_t(token.mid(1).toInt()));
                copied = true;
            } else if (token == "IN" || token == "OUT") {
                event.EventType = token == "IN" ? VKR_EVENT_IN : VKR_EVENT_OUT;
            } else if (token.startsWith('+')) {
                date = eventTextDay.addDays(token.mid(1).toInt());
            } else if (token.contains(':')) {
                time = QTime::fromString(token, token.size() > 5 ? "hh:mm:ss" : "hh:mm");
            } else {
                event.EmployeeID = token.toStdString();
            }
        }
        if (time.isValid())
            event.EventTime = qDateTimeToTm(QDateTime(date, time));
        else if (!copied)
            throw std::invalid_argument("no time in event text: " + item.toStdString());
        events.push_back(event);
    }
    return events;
}

// Stores the events as written, without any rule, in the order given.
inline std::vector<AttendanceEvent> storeEventTexts(const QString &text)
{
    std::vector<AttendanceEvent> stored;
    for (std::optional<AttendanceEvent> &event : parseEventTexts(text)) {
        if (!event)
            throw std::invalid_argument("a stored event cannot be missing");
        insertEventWithLock(&*event);
        stored.push_back(*event);
    }
    return stored;
}
