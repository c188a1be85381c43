#include "storage/roundingrulestorage.h"

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/typeconversions.h"

namespace {

void makeLocal(RoundingRule &rule)
{
    rule.FromTime = toLocalTm(rule.FromTime);
    rule.ToTime = toLocalTm(rule.ToTime);
    rule.Rounded = toLocalTm(rule.Rounded);
}

} // namespace

void selectRoundingRulesOfShiftType(std::vector<RoundingRule> *out, int shiftType, int shiftId)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<RoundingRule> rows =
            (sql.prepare << "select * from RoundingRules where ShiftType = :ShiftType AND "
                            "ShiftID = :ShiftID",
             soci::use(shiftType), soci::use(shiftId));
        for (RoundingRule rule : rows) {
            makeLocal(rule);
            out->push_back(rule);
        }
    });
}

void selectRoundingRulesForTime(int shiftId, const struct tm &time, const int &shiftType,
                                std::vector<RoundingRule> *out)
{
    if (!out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<RoundingRule> rows =
            (sql.prepare << "select * from RoundingRules where ShiftID = :ShiftID AND "
                            "ShiftType = :ShiftType",
             soci::use(shiftId, "ShiftID"), soci::use(shiftType, "ShiftType"));
        for (RoundingRule rule : rows) {
            makeLocal(rule);
            if (isInTimeWindow(rule.FromTime, rule.ToTime, time))
                out->push_back(rule);
        }
    });
}
