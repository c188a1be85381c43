#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include <QDateTime>
#include <QMutex>
#include <QThread>

// The two clocks the watch compares and its pause between two comparisons.
// The program uses system(); tests give clocks of their own.
struct ClockSources
{
    std::function<QDateTime()> wallClock;        // the clock users can set
    std::function<std::int64_t()> elapsedMsecs;  // nobody sets it; runs on through a suspend
    std::chrono::milliseconds interval{5000};

    static ClockSources system();
};

// Watches the wall clock for being set: every few seconds it compares how far
// the wall clock moved with how far the elapsed-time clock moved. A
// disagreement of more than 30 s is a clock change: the total of the changes
// goes into ResultApp with its HashSave, and the first change of a run
// signals notifySystemClockChanged() unless clock changes are allowed.
class ClockThread : public QThread
{
    Q_OBJECT

public:
    explicit ClockThread(QObject *parent = nullptr);
    explicit ClockThread(ClockSources sources, QObject *parent = nullptr);
    // Stops the watch and waits for it.
    ~ClockThread() override;

    // Asks a running watch to end and wakes it; it finishes the comparison
    // at hand and returns. Does not wait.
    void stop();

signals:
    void notifySystemClockChanged();

public slots:
    // The administrator set the program's clock to the system clock: the
    // next change counts from 0 and is signalled again.
    void processSlotSynchnorizedTime();

protected:
    void run() override;

private:
    struct Reference
    {
        QDateTime wallTime;
        std::int64_t elapsedMsecs = 0;
    };

    Reference takeReference() const;
    // Waits one interval or until stop(); true when stopping.
    bool waitForNextCycle();
    // Compares both clocks against the reference; renews it when due.
    void compare(Reference &reference);
    void recordChange(std::int64_t changeMsecs);

    const ClockSources m_sources;
    // Guards the three members below, shared with the GUI thread.
    // Standard types, whose locking ThreadSanitizer sees: a QWaitCondition
    // unlocks and relocks inside Qt, out of its sight.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool stopRequested = false;
    int accumulatedChange = 0; // ms, opposite in sign to the clock's jumps
    bool changeNotified = false;
};
