#pragma once

#include <set>
#include <string>
#include <vector>

#include <QDate>

struct SyntheticCompany;
struct SyntheticCompanyOptions;
class Draw;

namespace soci {
class session;
}

// The schedule part of the synthetic company: shifts, rounding rules,
// absence kinds and the assignments, written as the storage functions write
// them (UTC times, weekdays moved to the UTC date).

struct StaffMember
{
    std::string id;
    std::string name;
    std::string deptName;
};

// What an employee's schedule means for the events.
struct StaffSchedule
{
    bool nightShift = false;
    // Days with an assigned absence: no events start on them.
    std::set<QDate> absentDays;
};

// Throws std::invalid_argument for schedule options that cannot work.
void checkScheduleOptions(const SyntheticCompanyOptions &options);

// With absences, the default rows of a prepared database, absence kinds
// among them; runs before the company's transaction, since they are written
// in a transaction of their own.
void writeDefaultAbsenceKinds(const SyntheticCompanyOptions &options);

// Writes the rest on sql, inside the caller's transaction, and notes the
// shifts, night workers and row counts in company. Returns one schedule per
// staff member, in order; without schedule options they are all empty.
std::vector<StaffSchedule> writeSchedules(soci::session &sql, const SyntheticCompanyOptions &options,
                                          const std::vector<StaffMember> &staff, Draw &draw,
                                          SyntheticCompany &company);
