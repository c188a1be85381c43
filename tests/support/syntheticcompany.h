#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <string>
#include <vector>

// A made-up company for tests and benchmarks: departments, employees, and an
// IN and an OUT on each working day (Monday to Friday) of a period. The same
// options give the same rows, byte for byte.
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
};

struct SyntheticCompany
{
    // In order: "E0001", "E0002", ...
    std::vector<std::string> employeeIds;
    std::vector<std::string> departmentNames;
    long long eventCount = 0;
};

// Throws std::invalid_argument for options that cannot make a company.
void checkSyntheticCompanyOptions(const SyntheticCompanyOptions &options);

// Writes the company into the database the connection pool is on, in one
// transaction. Meant for a fresh database: employee IDs must be free.
SyntheticCompany fillSyntheticCompany(const SyntheticCompanyOptions &options);

// Copies the built default.sqlite to path (which must not exist) and points
// the connection pool at it.
bool createDatabaseFromDefault(const QString &path);
