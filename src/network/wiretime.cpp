#include "network/wiretime.h"

#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "network/trackermessage.h"

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z.
constexpr std::int64_t EARLIEST_MSECS = -62135596800000LL;
constexpr std::int64_t LATEST_MSECS = 253402300799999LL;

// Seconds since the epoch, rounded down so that a time before 1970 keeps its
// second instead of moving to the next one.
std::int64_t wholeSeconds(std::int64_t msecs)
{
    if (msecs < EARLIEST_MSECS || msecs > LATEST_MSECS)
        throw RetExcept(MESSAGE_READ_FAILED);
    std::int64_t seconds = msecs / 1000;
    if (msecs % 1000 < 0)
        --seconds;
    return seconds;
}

} // namespace

std::int64_t tmToUtcMsecs(const struct tm &local)
{
    const QDateTime dateTime = tmToQDateTime(local);
    return dateTime.isValid() ? dateTime.toMSecsSinceEpoch() : 0;
}

struct tm msecsToLocalTm(std::int64_t msecs)
{
    const time_t seconds = time_t(wholeSeconds(msecs));
    struct tm local {};
    if (!localtime_r(&seconds, &local))
        throw RetExcept(MESSAGE_READ_FAILED);
    return local;
}

QDateTime localDateTimeOfMsecs(std::int64_t msecs)
{
    return QDateTime::fromSecsSinceEpoch(wholeSeconds(msecs));
}
