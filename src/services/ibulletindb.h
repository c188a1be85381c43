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

    // The bulletins page's writes, each on the bulletin as the page or editor
    // read it (shown); 268 when another program changed, deleted or replaced
    // it meanwhile, and nothing is written. A station has no such page.
    virtual void deleteShownBulletin(const Bulletin &shown) = 0;
    // Writes the fields edited changes from shown over the stored bulletin;
    // edited becomes the bulletin as stored. chosenDeptName: the name the
    // editor showed for a department audience's DeptID (268 when no longer
    // stored so).
    virtual void updateShownBulletin(Bulletin *shown, Bulletin *edited, const std::string &chosenDeptName) = 0;
    virtual void setShownBulletinActive(const Bulletin &shown, int isActive) = 0;

    virtual ~IBulletinDB() = default;

    // The bulletin editor's add: as addBulletin, where a department
    // audience's DeptID still names chosenDeptName; else 268 and nothing is
    // stored. A station has no such editor.
    virtual void addChosenBulletin(Bulletin *bulletin, const std::string &chosenDeptName) = 0;
};
