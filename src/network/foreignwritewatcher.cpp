#include "network/foreignwritewatcher.h"

#include <string>
#include <utility>

#include <QScopedValueRollback>

#include "core/queuedcall.h"
#include "core/retexcept.h"
#include "network/checkinsbeingtold.h"
#include "network/messagetypes.h"
#include "network/serverbusy.h"
#include "network/toldcompany.h"
#include "network/trackermessage.h"

ForeignWriteWatcher::ForeignWriteWatcher(SendToStations send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
    m_timer.setInterval(CHECK_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, &ForeignWriteWatcher::startCheck);
}

ForeignWriteWatcher::~ForeignWriteWatcher()
{
    stop();
}

void ForeignWriteWatcher::start()
{
    waitForCheck();
    // Marks a former server left: their notices reach no one now.
    CheckInsBeingTold::instance().clear();
    m_check.takeStoredCompany();
    m_timer.start();
}

void ForeignWriteWatcher::stop()
{
    m_timer.stop();
    waitForCheck();
}

void ForeignWriteWatcher::check()
{
    // What a running check found goes first, as the timer's would.
    if (m_checking.joinable())
        finishCheck(m_round);
    ForeignWriteCheck::Commands found = m_check.run();
    send(m_check.settle(std::move(found), {}, CheckInsBeingTold::instance().employees()));
}

void ForeignWriteWatcher::told(const TrackerMessage &command)
{
    // The check's own commands tell what it took as told already.
    if (m_sendingFound || !isCompanyCommand(command.type))
        return;
    // Taken as told below at the same moment: no check settles between.
    if (command.type == ADD_ATTENDANCE_CMD)
        releaseCheckIn(command);
    if (m_checking.joinable())
        m_toldDuringCheck.push_back(command);
    else
        m_check.told(command);
}

void ForeignWriteWatcher::companyPushed()
{
    // What a running check found is in the push too.
    waitForCheck();
    m_check.takeStoredCompany();
}

void ForeignWriteWatcher::startCheck()
{
    // A check still running (a whole company read anew) is not doubled.
    if (m_checking.joinable() || isServerBusy())
        return;
    const std::uint64_t round = ++m_round;
    m_checking = std::thread([this, round] {
        m_found = m_check.run();
        // The hand-over is marked for the thread sanitizer, which cannot see Qt's queue.
        queueCall(this, [this, round] { finishCheck(round); });
    });
}

void ForeignWriteWatcher::finishCheck(std::uint64_t round)
{
    // Waited for and dropped meanwhile (stop, a push of the whole company).
    if (round != m_round || !m_checking.joinable())
        return;
    m_checking.join();
    send(m_check.settle(std::exchange(m_found, {}), std::exchange(m_toldDuringCheck, {}),
                        CheckInsBeingTold::instance().employees()));
}

void ForeignWriteWatcher::releaseCheckIn(const TrackerMessage &command)
{
    TrackerMessage message(command);
    std::string employeeId;
    std::int32_t eventType = 0;
    try {
        message.readString(employeeId);
        message.readInt32(&eventType);
    } catch (const RetExcept &) {
        return; // tells the stations nothing either
    }
    CheckInsBeingTold::instance().release(employeeId, eventType);
}

void ForeignWriteWatcher::waitForCheck()
{
    if (!m_checking.joinable())
        return;
    m_checking.join();
    // Dropped with the check: the company is taken anew after (or the
    // server stops), and holds what they told.
    m_found.clear();
    m_toldDuringCheck.clear();
}

void ForeignWriteWatcher::send(ForeignWriteCheck::Commands commands)
{
    const QScopedValueRollback<bool> sending(m_sendingFound, true);
    for (const std::unique_ptr<TrackerMessage> &message : commands)
        m_send(*message);
}
