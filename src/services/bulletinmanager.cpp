/*
 * Implements IBulletinDB for a station with its own database by passing each call on to a bulletin
 * storage function. Pointer arguments that are dereferenced are first checked with requireOut.
 * createBulletinManager hands out one function-local static instance, created on its first call.
 */
#include "services/bulletinmanager.h"

#include "core/bulletin.h"
#include "services/argumentchecks.h"
#include "storage/bulletinstorage.h"
#include "storage/shownbulletinwrites.h"

void BulletinManager::addBulletin(Bulletin *bulletin)
{
    insertNewBulletin(bulletin);
}

void BulletinManager::getBulletin(int id, Bulletin *out)
{
    requireOut(out);
    selectBulletinById(id, *out);
}

void BulletinManager::getActiveBulletins(const std::string &employeeId, unsigned targetMask, const tm *date,
                                         std::vector<Bulletin> *out)
{
    // Both date and out are dereferenced below, so each is checked before the query.
    requireOut(date);
    requireOut(out);
    selectBulletinsForEmployeeOnDate(employeeId, targetMask, *date, *out);
}

void BulletinManager::getBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> *out)
{
    requireOut(out);
    selectActiveBulletinsForEmployee(employeeId, *out);
}

void BulletinManager::getAllBulletins(std::vector<Bulletin> *out)
{
    requireOut(out);
    selectBulletins(*out);
}

void BulletinManager::getBulletinsByTarget(int target, std::vector<Bulletin> *out)
{
    requireOut(out);
    selectBulletinsByTarget(target, *out);
}

// The global-scope qualifier calls the storage function of the same name, not this member. The
// same holds for the other qualified calls below.
void BulletinManager::deleteBulletin(int id)
{
    ::deleteBulletin(id);
}

void BulletinManager::updateBulletin(Bulletin *bulletin)
{
    requireOut(bulletin);
    ::updateBulletin(*bulletin);
}

void BulletinManager::clearTargetedBulletins()
{
}

void BulletinManager::deleteShownBulletin(const Bulletin &shown)
{
    ::deleteShownBulletin(shown);
}

void BulletinManager::updateShownBulletin(Bulletin *shown, Bulletin *edited, const std::string &chosenDeptName)
{
    requireOut(shown);
    requireOut(edited);
    ::updateShownBulletin(*shown, *edited, chosenDeptName);
}

void BulletinManager::addChosenBulletin(Bulletin *bulletin, const std::string &chosenDeptName)
{
    // The same insert as addBulletin, with the chosen department name's address as the extra
    // argument.
    insertNewBulletin(bulletin, &chosenDeptName);
}

void BulletinManager::setShownBulletinActive(const Bulletin &shown, int isActive)
{
    ::setShownBulletinActive(shown, isActive);
}

IBulletinDB *createBulletinManager()
{
    // A function-local static: one instance per process, initialized on the first call and
    // returned on every later one.
    static BulletinManager instance;
    return &instance;
}
