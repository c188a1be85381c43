/*
 * Turns a typed local date and time into the exact pass it names when daylight saving repeats an
 * hour. passesOf probes the reading with both DST flags through tmToQDateTime and returns one or
 * two passes, earlier first; candidatePasses keeps a row's stored pass or puts its preferred flag
 * first, and preferredPass, passAfter and choosePairPasses choose from those candidates, the last
 * by scoring every IN and OUT combination with pairFit.
 */
#include "ui/events/readingpasses.h"

#include <utility>

#include "core/timehelpers.h"

namespace {

// The longest an IN and its OUT may lie apart.
constexpr int longestPairSpanSecs = 24 * 60 * 60;

// The passes open to a row, the preferred first.
std::vector<struct tm> candidatePasses(const RowReading &row)
{
    if (row.keepsPass)
        return {row.reading};
    std::vector<struct tm> passes = passesOf(row.reading);
    // Swapped only when there are two passes and the later one carries the preferred flag:
    // preferredFlag 0 turns {flag 1, flag 0} into {flag 0, flag 1}.
    if (passes.size() == 2 && row.preferredFlag >= 0 && passes.back().tm_isdst == (row.preferredFlag > 0 ? 1 : 0))
        std::swap(passes.front(), passes.back());
    return passes;
}

// 2: a valid pair; 1: in order but longer than a day; 0: out of order.
int pairFit(const struct tm &in, const struct tm &out)
{
    const int secs = tmDiffSecs(out, in);
    if (secs < 0)
        return 0;
    return secs <= longestPairSpanSecs ? 2 : 1;
}

} // namespace

std::vector<struct tm> passesOf(const struct tm &reading)
{
    struct tm daylight = reading;
    daylight.tm_isdst = 1;
    struct tm standard = reading;
    standard.tm_isdst = 0;
    const QDateTime daylightInstant = tmToQDateTime(daylight);
    const QDateTime standardInstant = tmToQDateTime(standard);
    // An invalid daylight reading, or one both flags map to the same instant, lies outside the
    // repeated hour and is returned once, its flag unchanged.
    if (!daylightInstant.isValid() || daylightInstant == standardInstant)
        return {reading};
    if (daylightInstant < standardInstant)
        return {daylight, standard};
    return {standard, daylight};
}

struct tm preferredPass(const RowReading &row)
{
    return candidatePasses(row).front();
}

struct tm passAfter(const RowReading &row, const struct tm &previous)
{
    const std::vector<struct tm> passes = candidatePasses(row);
    for (const struct tm &pass : passes) {
        if (tmDiffSecs(pass, previous) > 0)
            return pass;
    }
    return passes.front();
}

PairPasses choosePairPasses(const RowReading &in, const RowReading &out)
{
    const std::vector<struct tm> ins = candidatePasses(in);
    const std::vector<struct tm> outs = candidatePasses(out);
    // Starting from the preferred pair and replacing it only on a strictly higher fit keeps the
    // preferred passes whenever fits tie.
    PairPasses best{ins.front(), outs.front()};
    int bestFit = pairFit(best.in, best.out);
    for (const struct tm &inPass : ins) {
        for (const struct tm &outPass : outs) {
            const int fit = pairFit(inPass, outPass);
            if (fit > bestFit) {
                best = {inPass, outPass};
                bestFit = fit;
            }
        }
    }
    return best;
}
