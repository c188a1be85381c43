#include "app/clockthread.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QMutexLocker>

#include "core/clockguard.h"
#include "core/settings.h"
#include "platform/boottime.h"

namespace {

// Largest disagreement of the two clocks that is still no change.
constexpr std::int64_t maxDisagreementMsecs = 30000;
// Wall-clock span after which the reference is taken afresh, so slow drift
// (clock slewing) never adds up to a change.
constexpr std::int64_t referenceLifetimeMsecs = 6 * 3600 * 1000;

int saturatedSum(int total, std::int64_t change)
{
    return int(std::clamp<std::int64_t>(std::int64_t(total) + change, INT_MIN, INT_MAX));
}

} // namespace

ClockSources ClockSources::system()
{
    return {[] { return QDateTime::currentDateTime(); }, bootTimeMsecs, std::chrono::seconds(5)};
}

ClockThread::ClockThread(QObject *parent)
    : ClockThread(ClockSources::system(), parent)
{
}

ClockThread::ClockThread(ClockSources sources, QObject *parent)
    : QThread(parent)
    , m_sources(std::move(sources))
{
}

ClockThread::~ClockThread()
{
    stop();
    wait();
    // QThread::wait synchronises inside Qt, out of ThreadSanitizer's sight;
    // taking the lock run() released last shows that run() has ended.
    std::lock_guard lock(m_mutex);
}

void ClockThread::stop()
{
    std::lock_guard lock(m_mutex);
    // A stop for a watch that is not running must not end the next run at
    // once; run() clears the request when it ends.
    if (!isRunning())
        return;
    stopRequested = true;
    m_wake.notify_all();
}

void ClockThread::processSlotSynchnorizedTime()
{
    std::lock_guard lock(m_mutex);
    accumulatedChange = 0;
    changeNotified = false;
}

void ClockThread::run()
{
    {
        QMutexLocker settingsLock(&settingsMutex());
        std::lock_guard lock(m_mutex);
        accumulatedChange = resultApp;
        changeNotified = false;
    }
    Reference reference = takeReference();
    bool stopping = false;
    while (!stopping) {
        stopping = waitForNextCycle();
        // Also on a stop: a change made just before a suspend still counts.
        compare(reference);
    }
    std::lock_guard lock(m_mutex);
    stopRequested = false;
}

ClockThread::Reference ClockThread::takeReference() const
{
    // Elapsed time first, in the same order as each comparison reads them.
    Reference reference;
    reference.elapsedMsecs = m_sources.elapsedMsecs();
    reference.wallTime = m_sources.wallClock();
    return reference;
}

bool ClockThread::waitForNextCycle()
{
    std::unique_lock lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + m_sources.interval;
    m_wake.wait_until(lock, deadline, [this] { return stopRequested; });
    return stopRequested;
}

void ClockThread::compare(Reference &reference)
{
    const std::int64_t elapsed = m_sources.elapsedMsecs() - reference.elapsedMsecs;
    // msecsTo compares in UTC, so a daylight-saving change is no jump.
    const std::int64_t wallSpan = reference.wallTime.msecsTo(m_sources.wallClock());
    // The wall clock should have moved as far as the elapsed time; a clock
    // set back by twice the elapsed time shows here as well.
    const bool changed = std::llabs(wallSpan - elapsed) > maxDisagreementMsecs;
    if (changed)
        recordChange(elapsed - wallSpan);
    if (changed || wallSpan > referenceLifetimeMsecs)
        reference = takeReference();
}

void ClockThread::recordChange(std::int64_t changeMsecs)
{
    bool notify = false;
    {
        // The settings lock first, as the GUI thread takes it around any
        // call into this object; storeClockOffset saves under it too.
        QMutexLocker settingsLock(&settingsMutex());
        std::lock_guard lock(m_mutex);
        // A jump of weeks must not wrap the total round, perhaps to 0.
        accumulatedChange = saturatedSum(accumulatedChange, changeMsecs);
        storeClockOffset(accumulatedChange);
        if (!allowSystemClockChange && !changeNotified) {
            changeNotified = true;
            notify = true;
        }
    }
    if (notify)
        emit notifySystemClockChanged();
}
