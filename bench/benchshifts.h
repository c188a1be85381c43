#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/shiftmanager.h"

// A new shift with these hours, as stored (read back).
inline Shift storedShift(const char *name, QTime start, QTime end, QTime min, QTime max)
{
    const auto at = [](QTime time) { return qDateTimeToTm(QDateTime(QDate(2024, 7, 1), time)); };
    Shift shift;
    shift.Name = name;
    shift.Start = at(start);
    shift.End = at(end);
    shift.Min = at(min);
    shift.Max = at(max);
    shift.MinOfBreak = at(QTime(4, 0));
    ShiftManager::addShift(&shift);
    ShiftManager::getShift(shift.ID, &shift);
    return shift;
}
