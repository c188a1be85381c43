/*
 * Implements IBulletinDB on a client station by reading and editing the shared bulletinCache in
 * memory. Lookups are linear scans by ID, target or date. The four operations of the bulletins
 * page throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT). createBulletinManagerClient returns one
 * static instance.
 */
#include "services/bulletinmanagerclient.h"

#include <algorithm>
#include <tuple>

#include "core/bulletin.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"
#include "services/clientcaches.h"

namespace {

// Returns the first bulletin with that ID, or end() when none is cached. addBulletin erases any
// match before adding, so it keeps IDs unique.
std::vector<Bulletin>::iterator findCached(int id)
{
    return std::find_if(bulletinCache.begin(), bulletinCache.end(),
                        [id](const Bulletin &b) { return b.ID == id; });
}

// Tuples compare member by member, year first, so the time of day is ignored. For example, a
// StartDate of 5 March 17:00 still shows at 08:00 that day.
auto calendarDate(const tm &time)
{
    return std::make_tuple(time.tm_year, time.tm_mon, time.tm_mday);
}

bool showsOn(const Bulletin &bulletin, const tm &date)
{
    const auto day = calendarDate(date);
    return calendarDate(bulletin.StartDate) <= day && day <= calendarDate(bulletin.EndDate);
}

bool targetInMask(int target, unsigned targetMask)
{
    // A target outside AllTarget..EmpTarget never matches, which keeps the shift within the mask's
    // bits. Target 2, for instance, needs bit value 4 set.
    return target >= AllTarget && target <= EmpTarget && (targetMask & (1u << target)) != 0;
}

} // namespace

void BulletinManagerClient::addBulletin(Bulletin *bulletin)
{
    requireOut(bulletin);
    const auto cached = findCached(bulletin->ID);
    if (cached != bulletinCache.end())
        bulletinCache.erase(cached);
    // Appending after the erase is what moves a replaced bulletin to the end.
    bulletinCache.push_back(*bulletin);
}

void BulletinManagerClient::getBulletin(int id, Bulletin *out)
{
    requireOut(out);
    const auto cached = findCached(id);
    // An unknown ID leaves *out as it was.
    if (cached != bulletinCache.end())
        *out = *cached;
}

void BulletinManagerClient::getActiveBulletins(const std::string &, unsigned targetMask, const tm *date,
                                               std::vector<Bulletin> *out)
{
    requireOut(out);
    requireOut(date);
    for (const Bulletin &bulletin : bulletinCache) {
        // Matches are appended; out is not cleared first.
        if (bulletin.IsActive != 0 && showsOn(bulletin, *date) && targetInMask(bulletin.Target, targetMask))
            out->push_back(bulletin);
    }
}

void BulletinManagerClient::getBulletinsForEmployee(const std::string &, std::vector<Bulletin> *out)
{
    getAllBulletins(out);
}

void BulletinManagerClient::getAllBulletins(std::vector<Bulletin> *out)
{
    // Unlike the filtered getters, this replaces out's contents with the whole cache.
    requireOut(out);
    *out = bulletinCache;
}

void BulletinManagerClient::getBulletinsByTarget(int target, std::vector<Bulletin> *out)
{
    requireOut(out);
    for (const Bulletin &bulletin : bulletinCache) {
        if (bulletin.Target == target)
            out->push_back(bulletin);
    }
}

void BulletinManagerClient::deleteBulletin(int id)
{
    // Removes every cached bulletin with that ID; an unknown ID changes nothing.
    std::erase_if(bulletinCache, [id](const Bulletin &b) { return b.ID == id; });
}

void BulletinManagerClient::updateBulletin(Bulletin *bulletin)
{
    requireOut(bulletin);
    const auto cached = findCached(bulletin->ID);
    if (cached == bulletinCache.end())
        return;
    // Only a bulletin for everybody is updated in place.
    if (bulletin->Target != AllTarget)
        bulletinCache.erase(cached);
    else
        *cached = *bulletin;
}

void BulletinManagerClient::clearTargetedBulletins()
{
    // Leaves only the bulletins for everybody.
    std::erase_if(bulletinCache, [](const Bulletin &b) { return b.Target != AllTarget; });
}

void BulletinManagerClient::deleteShownBulletin(const Bulletin &)
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

void BulletinManagerClient::updateShownBulletin(Bulletin *, Bulletin *, const std::string &)
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

void BulletinManagerClient::addChosenBulletin(Bulletin *, const std::string &)
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

void BulletinManagerClient::setShownBulletinActive(const Bulletin &, int)
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

IBulletinDB *createBulletinManagerClient()
{
    // One instance per process, initialized on the first call.
    static BulletinManagerClient instance;
    return &instance;
}
