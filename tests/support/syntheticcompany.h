#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <string>
#include <vector>

// A made-up company for tests and benchmarks: departments, employees, and an
// IN and an OUT on each working day (Monday to Friday) of a period; on
// request also shifts with rounding rules, absence kinds and their
// assignments. The same options give the same rows, byte for byte.
struct SyntheticCompanyOptions
{
    int employees = 20;
    // 0: nobody has a department, and the events carry "Other".
    int departments = 4;
    // Days with events, both included. Employees start working on firstDay.
    QDate firstDay{2024, 1, 1};
    QDate lastDay{2024, 1, 31};
    std::uint32_t seed = 1;

    // Arrival at dayStart and leave workMinutes later, each moved by up to
    // jitterMinutes either way (to the second). Both stay within the day.
    QTime dayStart{8, 0};
    int workMinutes = 9 * 60;
    int jitterMinutes = 20;
    // Share of an employee's working days without events, in percent.
    int absencePercent = 5;

    // Schedules; all off by default, so the company has no shifts, rules,
    // absence kinds or assignments.
    //
    // A day shift (dayStart for workMinutes) and a night shift (nightStart
    // for workMinutes, over midnight), each with a registration window two
    // hours wider on both sides, block rounding to 15 minutes and a 30-minute
    // break from 6 worked hours. Every employee gets dated assignments of one
    // of them Monday to Friday over the whole period, and default weekly rows
    // of the same shift. nightShiftPercent of them work nights: IN in the
    // evening, OUT the next morning (the day after lastDay for the last one).
    bool shifts = false;
    int nightShiftPercent = 10;
    QTime nightStart{22, 0};
    // Needs shifts. Per shift a check-in rule that rounds arrivals from 30
    // minutes before to 5 minutes after the start to the start, and a
    // check-out rule that rounds leaves from 5 minutes before to 30 minutes
    // after the end to the end.
    bool roundingRules = false;
    // The default rows of a prepared database (initDefaultRows: the Admin
    // and Settings rows, the kinds "Holiday", "Vacation" and "Sickly") and
    // the absence kind "Training" (4 hours at 1.5).
    // Per employee and calendar month: with vacationPercent chance two weeks
    // of "Vacation" from the month's first Monday (one row per weekday over
    // the period), with shortAbsencePercent chance 1 to 3 working days of
    // another kind from about the 20th (one row per day, within the month).
    // A vacation is assigned only when it lies wholly within firstDay..lastDay,
    // a short absence only on its days within. Assigned days have no events.
    bool absences = false;
    int vacationPercent = 10;
    int shortAbsencePercent = 30;
};

struct SyntheticCompany
{
    // In order: "E0001", "E0002", ...
    std::vector<std::string> employeeIds;
    std::vector<std::string> departmentNames;
    long long eventCount = 0;

    // With shifts: the two shifts, and the night workers in order.
    int dayShiftId = 0;
    int nightShiftId = 0;
    std::vector<std::string> nightShiftEmployeeIds;
    // With absences: the assignment rows written.
    long long absenceRowCount = 0;
};

// Throws std::invalid_argument for options that cannot make a company.
void checkSyntheticCompanyOptions(const SyntheticCompanyOptions &options);

// Writes the company into the database the connection pool is on, in one
// transaction. Meant for a fresh database: employee IDs must be free.
SyntheticCompany fillSyntheticCompany(const SyntheticCompanyOptions &options);

// Copies the built default.sqlite to path (which must not exist) and points
// the connection pool at it.
bool createDatabaseFromDefault(const QString &path);
