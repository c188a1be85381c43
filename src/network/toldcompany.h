#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TrackerMessage;
struct StationCompany;

// What a command sent to every station is about: the employees (record or
// state), departments (by name) and bulletins it tells the stations of.
struct ToldKeys
{
    std::set<std::string> employees;
    std::set<std::string> departments;
    std::set<int> bulletins;

    bool isEmpty() const { return employees.empty() && departments.empty() && bulletins.empty(); }
    bool overlaps(const ToldKeys &other) const;
    void add(const ToldKeys &other);
};

// The commands that tell the stations of employees, departments, bulletins
// or an employee's state one by one (not a whole company).
bool isCompanyCommand(int type);
// Of any other message: nothing.
ToldKeys keysToldBy(const TrackerMessage &command);

// Updates told, what the stations hold, with what command tells them. A
// changed employee's record is followed by EmployeeWireCache's forgetting,
// not here: its encoding is not read back from the message.
void applyTold(StationCompany &told, const TrackerMessage &command);

// Puts back into told what `before` held of the keys, as the stations hold
// it when commands about them were dropped: the employees' states, and with
// withRecords the employees' records, the departments and the bulletins.
void restoreTold(StationCompany &told, const StationCompany &before, const ToldKeys &keys, bool withRecords);

// The commands, each with only what `keep` accepts of it: a removal keeps
// the keys accepted, any other command is kept or left out whole.
using KeepTold = std::function<bool(const ToldKeys &)>;
std::vector<std::unique_ptr<TrackerMessage>> keepTold(std::vector<std::unique_ptr<TrackerMessage>> commands,
                                                      const KeepTold &keep);

// DELETE_EMPLOYEE_CMD and DELETE_DEPARTMENT_CMD, and DELETE_BULLETIN_CMD.
std::unique_ptr<TrackerMessage> removalOf(int type, const std::vector<std::string> &keys);
std::unique_ptr<TrackerMessage> bulletinRemovalOf(const std::vector<int> &ids);
