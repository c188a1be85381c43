#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

struct StoredCheckIn;

// A station's check-ins that went out and got no answer: the server may have
// stored them. For kKeepMs the next check-in of the same employee at this
// station is sent with the same type again, so that a retry never records
// the opposite of a check-in that may already be stored. The server refuses
// that type when the employee's last event has it already, which then means
// that the first one was stored.
//
// With a file, they are kept there as well and outlive a restart of the
// station program. Several station programs on one PC share the file: each
// change is read, merged and written under a lock file, and a program adds
// and removes only the entries it keeps itself (those it took over from the
// file included), never another's. What is repeated is what the file holds
// at that moment: an entry another program settled is not sent again, and
// one it kept since is.
class UnansweredCheckIns
{
public:
    // The employee tries again right after the time-out message; a check-in
    // minutes later is a new one and must not repeat the lost one.
    static constexpr qint64 kKeepMs = 2 * 60 * 1000;
    // How long a change waits for another station program's hold on the file.
    static constexpr int kLockWaitMs = 2000;

    UnansweredCheckIns();

    // Takes over the check-ins still kept in path and keeps every change
    // there. A file that cannot be read as such is replaced.
    void keepInFile(const QString &path);

    void remember(const std::string &employeeId, int eventType);
    // The type of the employee's unanswered check-in kept, if any; with a
    // file, the file's entry.
    std::optional<int> typeOf(const std::string &employeeId);
    void forget(const std::string &employeeId);

private:
    struct Entry
    {
        int eventType = 0;
        qint64 atMs = 0;    // steady clock: immune to clock changes while running
        qint64 atUtcMs = 0; // the PC's clock: what a restarted program can compare
        std::string owner;  // the program that wrote it to the file
        bool inFile = true; // false when it could not be written there
    };

    // An entry read from the file, aged by the PC's clock; none when that
    // age is unknown (the clock was set back) or over.
    static std::optional<Entry> entryFromFile(const StoredCheckIn &checkIn, qint64 nowUtcMs, qint64 nowMs);
    // The employee's entry becomes the file's latest one, or none.
    void followFile(const std::string &employeeId);
    // The file's entry for previous (if any) gives way to next (if any).
    // False when the file could not be written.
    bool replaceInFile(const std::string &employeeId, const std::optional<Entry> &previous,
                       const std::optional<Entry> &next);
    // Runs change on the file's entries under the lock and writes them when
    // change says so. False when the file could not be locked or written.
    bool changeFile(const std::function<bool(std::vector<StoredCheckIn> &)> &change);

    std::map<std::string, Entry> m_entries;
    QString m_path;
    std::string m_owner;
};
