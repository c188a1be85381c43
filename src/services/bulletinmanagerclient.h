#pragma once

#include "services/ibulletindb.h"

// Bulletins of a client station, answered from bulletinCache. The cache holds
// the bulletins for everybody and the targeted ones of the employee whose
// check-in was answered last, so the employee ID is not needed to choose.
class BulletinManagerClient : public IBulletinDB
{
public:
    // Replaces a cached bulletin of the same ID, moving it to the end.
    void addBulletin(Bulletin *bulletin) override;
    void getBulletin(int id, Bulletin *out) override;
    // Compares calendar dates only: a bulletin shows all day on its first and
    // last day.
    void getActiveBulletins(const std::string &employeeId, unsigned targetMask, const tm *date,
                            std::vector<Bulletin> *out) override;
    void getBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> *out) override;
    void getAllBulletins(std::vector<Bulletin> *out) override;
    void getBulletinsByTarget(int target, std::vector<Bulletin> *out) override;
    void deleteBulletin(int id) override;
    // A bulletin that became targeted leaves the cache: the server sends the
    // targeted ones with each check-in. An unknown one is not added.
    void updateBulletin(Bulletin *bulletin) override;
    void clearTargetedBulletins() override;
    // The bulletins page exists only beside the database: 262.
    void deleteShownBulletin(const Bulletin &shown) override;
    void updateShownBulletin(Bulletin *shown, Bulletin *edited, const std::string &chosenDeptName) override;
    void addChosenBulletin(Bulletin *bulletin, const std::string &chosenDeptName) override;
    void setShownBulletinActive(const Bulletin &shown, int isActive) override;
};

IBulletinDB *createBulletinManagerClient();
