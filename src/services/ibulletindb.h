#pragma once

#include <ctime>
#include <string>
#include <vector>

class Bulletin;

// Bulletins (notices). Failures are thrown as RetExcept.
class IBulletinDB
{
public:
    virtual void addBulletin(Bulletin *bulletin) = 0;
    virtual void getBulletin(int id, Bulletin *out) = 0;
    // targetMask: 1 everybody, 2 the employee's department, 4 chosen employees.
    virtual void getActiveBulletins(const std::string &employeeId, unsigned targetMask, const tm *date,
                                    std::vector<Bulletin> *out) = 0;
    virtual void getBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> *out) = 0;
    virtual void getAllBulletins(std::vector<Bulletin> *out) = 0;
    virtual void getBulletinsByTarget(int target, std::vector<Bulletin> *out) = 0;
    virtual void deleteBulletin(int id) = 0;
    virtual void updateBulletin(Bulletin *bulletin) = 0;
    // Drops the department and employee bulletins a station holds.
    virtual void clearTargetedBulletins() = 0;

    virtual ~IBulletinDB() = default;
};
