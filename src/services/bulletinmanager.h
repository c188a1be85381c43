#pragma once

#include "services/ibulletindb.h"

// Bulletins of a station with its own database: each operation is one
// bulletin storage function.
class BulletinManager : public IBulletinDB
{
public:
    void addBulletin(Bulletin *bulletin) override;
    void getBulletin(int id, Bulletin *out) override;
    void getActiveBulletins(const std::string &employeeId, unsigned targetMask, const tm *date,
                            std::vector<Bulletin> *out) override;
    void getBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> *out) override;
    void getAllBulletins(std::vector<Bulletin> *out) override;
    void getBulletinsByTarget(int target, std::vector<Bulletin> *out) override;
    void deleteBulletin(int id) override;
    void updateBulletin(Bulletin *bulletin) override;
    // The database keeps every bulletin: nothing to clear.
    void clearTargetedBulletins() override;
    void deleteShownBulletin(const Bulletin &shown) override;
    void updateShownBulletin(Bulletin *shown, Bulletin *edited, const std::string &chosenDeptName) override;
    void addChosenBulletin(Bulletin *bulletin, const std::string &chosenDeptName) override;
    void setShownBulletinActive(const Bulletin &shown, int isActive) override;
};

IBulletinDB *createBulletinManager();
