/*
 * Converts a broken-down UTC time to a UTC QDateTime, adding 1900 to the year and 1 to the month.
 */
#include "mainwindow/utctime.h"

#include <QTimeZone>

QDateTime utcTmToQDateTime(const struct tm &utc)
{
    return QDateTime(QDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday),
                     QTime(utc.tm_hour, utc.tm_min, utc.tm_sec), Qt::UTC);
}
